/* SPDX-License-Identifier: MIT */
/* Draws glyphs of an LVGL font the way LVGL's text-format font engine finds
 * and unpacks them: a character goes to the first map whose range holds it
 * (in LVGL 8.3 the character just past a range too), a run's glyph id is
 * its start plus the character's offset, a sparse map's is found by binary
 * search; the bitmap's pixels run on across rows, most significant bits
 * first; the box's top lies line_height - base_line - box_h - ofs_y below the
 * line's top. Reads characters in hex, one a line, from the file its
 * argument names, and prints for each its
 * advance and a CELL_W x line_height picture with the origin at column
 * ORIGIN_X, or "none". FONT names the font; CELL_W and ORIGIN_X come from the
 * compiler's command line. */
#include "lvgl.h"

#include <stdio.h>
#include <stdlib.h>

extern const lv_font_t FONT;

static uint32_t glyph_id(const lv_font_t *font, uint32_t letter) {
  const lv_font_fmt_txt_dsc_t *fdsc = (const lv_font_fmt_txt_dsc_t *)font->dsc;
  uint16_t i;
  if (letter == 0) return 0;
#if LVGL_VERSION_MAJOR == 8
  if (fdsc->cache && letter == fdsc->cache->last_letter) return fdsc->cache->last_glyph_id;
#endif
  for (i = 0; i < fdsc->cmap_num; i++) {
    const lv_font_fmt_txt_cmap_t *map = &fdsc->cmaps[i];
    uint32_t rcp = letter - map->range_start;
    uint32_t id = 0;
#if LVGL_VERSION_MAJOR == 8
    if (rcp > map->range_length) continue;
#else
    if (rcp >= map->range_length) continue;
#endif
    if (map->type == LV_FONT_FMT_TXT_CMAP_FORMAT0_TINY) {
      id = map->glyph_id_start + rcp;
    } else if (map->type == LV_FONT_FMT_TXT_CMAP_SPARSE_TINY) {
      uint32_t low = 0, high = map->list_length;
      while (low < high) {
        uint32_t mid = (low + high) / 2;
        if (map->unicode_list[mid] < rcp) low = mid + 1;
        else high = mid;
      }
      if (low < map->list_length && map->unicode_list[low] == rcp) id = map->glyph_id_start + low;
    } else {
      printf("map %u has a type this renderer does not know\n", (unsigned)i);
      exit(1);
    }
#if LVGL_VERSION_MAJOR == 8
    if (fdsc->cache) {
      fdsc->cache->last_letter = letter;
      fdsc->cache->last_glyph_id = id;
    }
#endif
    return id;
  }
  return 0;
}

bool lv_font_get_glyph_dsc_fmt_txt(const lv_font_t *font, lv_font_glyph_dsc_t *dsc_out, uint32_t letter,
                                   uint32_t letter_next) {
  const lv_font_fmt_txt_dsc_t *fdsc = (const lv_font_fmt_txt_dsc_t *)font->dsc;
  uint32_t gid = glyph_id(font, letter);
  const lv_font_fmt_txt_glyph_dsc_t *g;
  (void)letter_next;
  if (gid == 0) return false;
  g = &fdsc->glyph_dsc[gid];
  dsc_out->adv_w = (uint16_t)((g->adv_w + 8) >> 4);
  dsc_out->box_w = g->box_w;
  dsc_out->box_h = g->box_h;
  dsc_out->ofs_x = g->ofs_x;
  dsc_out->ofs_y = g->ofs_y;
  dsc_out->gid = gid;
  return true;
}

#if LVGL_VERSION_MAJOR == 8
const uint8_t *lv_font_get_bitmap_fmt_txt(const lv_font_t *font, uint32_t letter) {
  const lv_font_fmt_txt_dsc_t *fdsc = (const lv_font_fmt_txt_dsc_t *)font->dsc;
  uint32_t gid = glyph_id(font, letter);
  if (!gid) return NULL;
  return &fdsc->glyph_bitmap[fdsc->glyph_dsc[gid].bitmap_index];
}
#else
const void *lv_font_get_bitmap_fmt_txt(lv_font_glyph_dsc_t *dsc, void *draw_buf) {
  const lv_font_fmt_txt_dsc_t *fdsc = (const lv_font_fmt_txt_dsc_t *)FONT.dsc;
  (void)draw_buf;
  return &fdsc->glyph_bitmap[fdsc->glyph_dsc[dsc->gid].bitmap_index];
}
#endif

int main(int argc, char **argv) {
  const lv_font_t *font = &FONT;
  const lv_font_fmt_txt_dsc_t *fdsc = (const lv_font_fmt_txt_dsc_t *)font->dsc;
  static char cell[256][CELL_W];
  unsigned long letter;
  FILE *in = argc == 2 ? fopen(argv[1], "r") : NULL;
  if (in == NULL) return 2;
  while (fscanf(in, "%lx", &letter) == 1) {
    lv_font_glyph_dsc_t dsc;
    const uint8_t *bitmap;
    unsigned bpp = fdsc->bpp, max = (1u << bpp) - 1, bit = 0;
    int x, y, top;
    if (font->line_height <= 0 || font->line_height > 256) return 1;
    if (!font->get_glyph_dsc(font, &dsc, (uint32_t)letter, 0)) {
      printf("%04lX none\n", letter);
      continue;
    }
#if LVGL_VERSION_MAJOR == 8
    bitmap = font->get_glyph_bitmap(font, (uint32_t)letter);
#else
    bitmap = (const uint8_t *)font->get_glyph_bitmap(&dsc, NULL);
#endif
    for (y = 0; y < font->line_height; ++y)
      for (x = 0; x < CELL_W; ++x) cell[y][x] = '.';
    top = font->line_height - font->base_line - dsc.box_h - dsc.ofs_y;
    for (y = 0; y < dsc.box_h; ++y) {
      for (x = 0; x < dsc.box_w; ++x, bit += bpp) {
        unsigned value = (bitmap[bit / 8] >> (8 - bpp - bit % 8)) & max;
        int px = ORIGIN_X + dsc.ofs_x + x, py = top + y;
        if (value == 0) continue;
        if (px < 0 || py < 0 || px >= CELL_W || py >= font->line_height) {
          printf("%04lX draws outside the cell\n", letter);
          return 1;
        }
        cell[py][px] = value == max ? '#' : "0123456789ABCDEF"[value];
      }
    }
    printf("%04lX %u\n", letter, (unsigned)dsc.adv_w);
    for (y = 0; y < font->line_height; ++y) printf("%.*s\n", CELL_W, cell[y]);
  }
  return 0;
}
