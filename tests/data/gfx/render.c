/* Draws every glyph of a GFX font the way Adafruit-GFX's drawChar reads the
 * fields: the bitmap bits run on across rows, most significant bit first, and
 * the glyph's top-left corner lies xOffset, yOffset from the cursor on the
 * baseline. Prints each glyph as rows of '#' and '.' in a W x H cell with the
 * cursor at (ORIGIN_X, BASELINE). FONT, FONT_HEADER, CELL_W, CELL_H, BASELINE
 * and ORIGIN_X come from the compiler's command line. */
#include FONT_HEADER

#include <stdio.h>
#include <string.h>

int main(void) {
  static char cell[CELL_H][CELL_W];
  const GFXfont *font = &FONT;
  unsigned code;
  for (code = font->first; code <= font->last; ++code) {
    const GFXglyph *glyph = &font->glyph[code - font->first];
    const uint8_t *bitmap = font->bitmap;
    uint16_t offset = glyph->bitmapOffset;
    uint8_t bits = 0;
    unsigned bit = 0;
    int x, y;
    memset(cell, '.', sizeof cell);
    for (y = 0; y < glyph->height; ++y) {
      for (x = 0; x < glyph->width; ++x) {
        int px = ORIGIN_X + glyph->xOffset + x, py = BASELINE + glyph->yOffset + y;
        if (!(bit++ & 7)) bits = bitmap[offset++];
        if (bits & 0x80) {
          if (px < 0 || py < 0 || px >= CELL_W || py >= CELL_H) {
            printf("code %u draws outside the cell\n", code);
            return 1;
          }
          cell[py][px] = '#';
        }
        bits = (uint8_t)(bits << 1);
      }
    }
    printf("%u %u\n", code, (unsigned)glyph->xAdvance);
    for (y = 0; y < CELL_H; ++y) printf("%.*s\n", CELL_W, cell[y]);
  }
  return 0;
}
