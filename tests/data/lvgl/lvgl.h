/* SPDX-License-Identifier: MIT */
/* A stand-in for LVGL's header, as far as a font in LVGL's text format uses
 * it: the types of lv_font_fmt_txt and lv_font_t with the fields of LVGL 8.3,
 * 9.0 to 9.2, or 9.3 and later, as LVGL documents them. The version comes from
 * the compiler's command line (TEST_LVGL_MAJOR, TEST_LVGL_MINOR). */
#ifndef TEST_LVGL_H
#define TEST_LVGL_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#define LVGL_VERSION_MAJOR TEST_LVGL_MAJOR
#define LVGL_VERSION_MINOR TEST_LVGL_MINOR
#define LV_USE_USER_DATA 1
#define LV_ATTRIBUTE_LARGE_CONST

#ifdef __cplusplus
extern "C" {
#endif

typedef struct {
  uint32_t bitmap_index : 20;
  uint32_t adv_w : 12;
  uint8_t box_w;
  uint8_t box_h;
  int8_t ofs_x;
  int8_t ofs_y;
} lv_font_fmt_txt_glyph_dsc_t;

enum {
  LV_FONT_FMT_TXT_CMAP_FORMAT0_FULL,
  LV_FONT_FMT_TXT_CMAP_SPARSE_FULL,
  LV_FONT_FMT_TXT_CMAP_FORMAT0_TINY,
  LV_FONT_FMT_TXT_CMAP_SPARSE_TINY
};

typedef struct {
  uint32_t range_start;
  uint16_t range_length;
  uint16_t glyph_id_start;
  const uint16_t *unicode_list;
  const void *glyph_id_ofs_list;
  uint16_t list_length;
  uint8_t type;
} lv_font_fmt_txt_cmap_t;

enum { LV_FONT_FMT_TXT_PLAIN = 0, LV_FONT_FMT_TXT_COMPRESSED = 1 };
/* Off unless the build turns it on, as in LVGL's lv_conf_template.h. */
#ifndef LV_USE_FONT_COMPRESSED
#define LV_USE_FONT_COMPRESSED 0
#endif
enum { LV_FONT_SUBPX_NONE = 0 };

#if LVGL_VERSION_MAJOR == 8
typedef struct {
  uint32_t last_letter;
  uint32_t last_glyph_id;
} lv_font_fmt_txt_glyph_cache_t;
#endif

typedef struct {
  const uint8_t *glyph_bitmap;
  const lv_font_fmt_txt_glyph_dsc_t *glyph_dsc;
  const lv_font_fmt_txt_cmap_t *cmaps;
  const void *kern_dsc;
  uint16_t kern_scale;
  uint16_t cmap_num : 9;
  uint16_t bpp : 4;
  uint16_t kern_classes : 1;
  uint16_t bitmap_format : 2;
#if LVGL_VERSION_MAJOR == 8
  lv_font_fmt_txt_glyph_cache_t *cache;
#elif LVGL_VERSION_MINOR >= 3
  uint8_t stride;
#endif
} lv_font_fmt_txt_dsc_t;

typedef struct lv_font_t lv_font_t;

/* What a glyph lookup gives; the renderer's own, as few fields as it needs. */
typedef struct {
  uint16_t adv_w;
  uint16_t box_w;
  uint16_t box_h;
  int16_t ofs_x;
  int16_t ofs_y;
  uint32_t gid;
} lv_font_glyph_dsc_t;

#if LVGL_VERSION_MAJOR >= 9
enum { LV_FONT_KERNING_NORMAL, LV_FONT_KERNING_NONE };
#endif

struct lv_font_t {
  bool (*get_glyph_dsc)(const lv_font_t *, lv_font_glyph_dsc_t *, uint32_t letter, uint32_t letter_next);
#if LVGL_VERSION_MAJOR == 8
  const uint8_t *(*get_glyph_bitmap)(const lv_font_t *, uint32_t);
#else
  const void *(*get_glyph_bitmap)(lv_font_glyph_dsc_t *, void *);
  void (*release_glyph)(const lv_font_t *, lv_font_glyph_dsc_t *);
#endif
  int32_t line_height;
  int32_t base_line;
  uint8_t subpx : 2;
#if LVGL_VERSION_MAJOR >= 9
  uint8_t kerning : 1;
#if LVGL_VERSION_MINOR >= 3
  uint8_t static_bitmap : 1;
#endif
#endif
  int8_t underline_position;
  int8_t underline_thickness;
  const void *dsc;
  const lv_font_t *fallback;
#if LVGL_VERSION_MAJOR >= 9 || LV_USE_USER_DATA
  void *user_data;
#endif
};

bool lv_font_get_glyph_dsc_fmt_txt(const lv_font_t *font, lv_font_glyph_dsc_t *dsc_out, uint32_t letter,
                                   uint32_t letter_next);
#if LVGL_VERSION_MAJOR == 8
const uint8_t *lv_font_get_bitmap_fmt_txt(const lv_font_t *font, uint32_t letter);
#else
const void *lv_font_get_bitmap_fmt_txt(lv_font_glyph_dsc_t *dsc, void *draw_buf);
#endif

#define LV_FONT_DECLARE(name) extern const lv_font_t name;

#ifdef __cplusplus
}
#endif

#endif
