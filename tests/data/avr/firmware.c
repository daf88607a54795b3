/* An ATmega328P firmware that reads a font from flash and prints every glyph
 * over the UART: first each record of the headerless layout in the C array
 * (the byte for code c, strip j, row k at c * (W/8) * C + j * C + k), then each
 * glyph of the GFX font drawn as Adafruit-GFX draws it, at the cursor on the
 * baseline. A glyph is a line "C code" or "G code advance", then one line per
 * row, '#' ink and '_' background, with the cursor at column ORIGIN_X. The
 * build names FONT_C (the C array's file), ARRAY, GFX_HEADER (the header), GFX,
 * CELL_W, CELL_H, BASELINE and ORIGIN_X. */
#include <avr/interrupt.h>
#include <avr/io.h>
#include <avr/pgmspace.h>
#include <avr/sleep.h>
#include <stdint.h>

#include FONT_C
#include GFX_HEADER

static void Put(char c) {
  while (!(UCSR0A & (1 << UDRE0))) {
  }
  UDR0 = (uint8_t)c;
}

static void PutNumber(int n) {
  char digits[6];
  int i = 0;
  if (n < 0) {
    Put('-');
    n = -n;
  }
  do {
    digits[i++] = (char)('0' + n % 10);
    n /= 10;
  } while (n > 0);
  while (i > 0) Put(digits[--i]);
}

static char cell[CELL_H][CELL_W];

static void PutCell(void) {
  uint8_t x, y;
  for (y = 0; y < CELL_H; ++y) {
    for (x = 0; x < CELL_W; ++x) Put(cell[y][x]);
    Put('\n');
  }
}

static void Clear(void) {
  uint8_t x, y;
  for (y = 0; y < CELL_H; ++y)
    for (x = 0; x < CELL_W; ++x) cell[y][x] = '_';
}

int main(void) {
  uint16_t code;
  UBRR0H = 0;
  UBRR0L = 0;
  UCSR0A = (1 << U2X0);
  UCSR0B = (1 << TXEN0);
  UCSR0C = (1 << UCSZ01) | (1 << UCSZ00);

  for (code = 0; code < 256; ++code) {
    uint8_t x, y;
    const uint32_t record = (uint32_t)code * (CELL_W / 8) * CELL_H;
    for (y = 0; y < CELL_H; ++y)
      for (x = 0; x < CELL_W; ++x) {
        const uint8_t byte = pgm_read_byte(&ARRAY[record + (uint32_t)(x / 8) * CELL_H + y]);
        cell[y][x] = (byte & (0x80 >> (x % 8))) ? '#' : '_';
      }
    Put('C');
    Put(' ');
    PutNumber((int)code);
    Put('\n');
    PutCell();
  }

  {
    const uint8_t *bitmap = (const uint8_t *)pgm_read_ptr(&GFX.bitmap);
    const GFXglyph *glyphs = (const GFXglyph *)pgm_read_ptr(&GFX.glyph);
    const uint16_t first = pgm_read_word(&GFX.first), last = pgm_read_word(&GFX.last);
    for (code = first; code <= last; ++code) {
      const GFXglyph *glyph = glyphs + (code - first);
      uint16_t offset = pgm_read_word(&glyph->bitmapOffset);
      const uint8_t w = pgm_read_byte(&glyph->width), h = pgm_read_byte(&glyph->height);
      const int8_t xo = (int8_t)pgm_read_byte(&glyph->xOffset), yo = (int8_t)pgm_read_byte(&glyph->yOffset);
      uint8_t bits = 0, bit = 0, x, y;
      Clear();
      for (y = 0; y < h; ++y)
        for (x = 0; x < w; ++x) {
          if (!(bit++ & 7)) bits = pgm_read_byte(&bitmap[offset++]);
          if (bits & 0x80) cell[BASELINE + yo + y][ORIGIN_X + xo + x] = '#';
          bits <<= 1;
        }
      Put('G');
      Put(' ');
      PutNumber((int)code);
      Put(' ');
      PutNumber(pgm_read_byte(&glyph->xAdvance));
      Put('\n');
      PutCell();
      if (code == 0xFFFF) break;
    }
  }
  Put('E');
  Put('\n');
  cli();
  sleep_enable();
  sleep_cpu();
  return 0;
}
