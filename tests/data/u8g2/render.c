/* SPDX-License-Identifier: MIT */
/* Draws glyphs of a u8g2 font the way u8g2 finds and decodes them: below
 * U+0100 a search through the records from the start (from 'A' or 'a' for
 * those and on), from U+0100 the lookup table to the block and a search from
 * there; then the record's bit stream, least significant bit first: width,
 * height, x, y and advance, and pairs of background and ink runs, each
 * followed by 1 bits that repeat it, until a 0 bit leaves the box's last row.
 * The box's top lies height + y above the baseline. Reads characters in hex,
 * one a line, from the file its argument names, and prints for each its
 * advance and a CELL_W x CELL_H picture with the origin at column ORIGIN_X
 * on row BASELINE, or "none". FONT and FONT_HEADER name the font; the sizes
 * come from the compiler's command line. */
#include FONT_HEADER

#include <stdio.h>

static const uint8_t *font = FONT;
static unsigned bit_pos;
static const uint8_t *bits;

static unsigned get_bits(unsigned count) {
  unsigned value = 0, i;
  for (i = 0; i < count; ++i, ++bit_pos) value |= ((bits[bit_pos / 8] >> (bit_pos % 8)) & 1u) << i;
  return value;
}

static int get_signed(unsigned count) { return (int)get_bits(count) - (1 << (count - 1)); }

static unsigned word(const uint8_t *at) { return (unsigned)at[0] << 8 | at[1]; }

static const uint8_t *glyph_data(unsigned long encoding) {
  const uint8_t *p = font + 23;
  if (encoding <= 255) {
    if (encoding >= 'a') p += word(font + 19);
    else if (encoding >= 'A') p += word(font + 17);
    for (;;) {
      if (p[1] == 0) return NULL;
      if (p[0] == encoding) return p + 2;
      p += p[1];
    }
  } else {
    const uint8_t *table;
    unsigned e;
    p += word(font + 21);
    table = p;
    do {
      p += word(table);
      e = word(table + 2);
      table += 4;
    } while (e < encoding);
    for (;;) {
      e = word(p);
      if (e == 0) return NULL;
      if (e == encoding) return p + 3;
      p += p[2];
    }
  }
}

int main(int argc, char **argv) {
  static char cell[CELL_H][CELL_W];
  unsigned long letter;
  FILE *in = argc == 2 ? fopen(argv[1], "r") : NULL;
  if (in == NULL) return 2;
  while (fscanf(in, "%lx", &letter) == 1) {
    unsigned w, h, lx = 0, ly = 0;
    int x, y, d, row, column;
    const uint8_t *data = glyph_data(letter);
    if (data == NULL) {
      printf("%04lX none\n", letter);
      continue;
    }
    bits = data;
    bit_pos = 0;
    w = get_bits(font[4]);
    h = get_bits(font[5]);
    x = get_signed(font[6]);
    y = get_signed(font[7]);
    d = get_signed(font[8]);
    if (w > 127 || h > 127) {
      /* u8g2 keeps them in signed bytes */
      printf("%04lX is past the 127 a side that u8g2 draws\n", letter);
      return 1;
    }
    for (row = 0; row < CELL_H; ++row)
      for (column = 0; column < CELL_W; ++column) cell[row][column] = '.';
    if (w > 0) {
      for (;;) {
        unsigned a = get_bits(font[2]), b = get_bits(font[3]), i;
        do {
          for (i = 0; i < a + b; ++i) {
            if (i >= a) {
              int px = ORIGIN_X + x + (int)lx, py = BASELINE - (int)h - y + (int)ly;
              if (px < 0 || py < 0 || px >= CELL_W || py >= CELL_H) {
                printf("%04lX draws outside the cell\n", letter);
                return 1;
              }
              cell[py][px] = '#';
            }
            if (++lx == w) {
              lx = 0;
              ++ly;
            }
          }
        } while (get_bits(1) != 0);
        if (ly >= h) break;
      }
    }
    printf("%04lX %d\n", letter, d);
    for (row = 0; row < CELL_H; ++row) printf("%.*s\n", CELL_W, cell[row]);
  }
  return 0;
}
