// The art sources in assets/art/: the palettes, the tiles and the sprite frames, read from text.
// SPDX-License-Identifier: MIT
#pragma once
#include "tooling.h"
#include <map>
#include <string>
#include <vector>

// The block sheet palette (which becomes the main palette), the sprite palette and the
// player's colours, with the characters the pictures are written in.
struct ArtPalette {
    uint8_t main[256][3] = {};        // the block sheet's CMAP, 0..255 scale
    bool defined[256] = {};
    uint8_t shade[256];               // entry used for the second shade of each entry
    std::map<char, int> block_chars;  // character -> main entry, for tiles
    std::map<std::string, std::vector<int>> ramps;   // name -> four entries, light to dark
    uint8_t sprite[32][3] = {};       // the sprite sheet's own palette
    std::map<char, int> sprite_chars; // character -> sprite colour 1..31
    std::map<char, int> player_chars; // character -> player region colour p (lands on 48 + p)
};
ArtPalette read_palette(const std::string &path);

// The main palette as the game composes it: block palette, sprite colours at 16..47,
// the player's fixed colours at 49..51.
void compose_main_palette(const ArtPalette &ap, uint8_t out[256][3]);

// One 8x8 tile in main palette entries, both shades.
struct Tile {
    bool drawn = false;
    std::string name;
    uint8_t px[8][8] = {};            // [y][x]
    uint8_t shade[8][8] = {};
};
// Tiles by cell value 1..160 (index 0 unused).
std::vector<Tile> read_tiles(const std::string &path, const ArtPalette &ap);

// Draws every sprite of the source onto the sheet: sprite colours, and the player's
// colours in the player's region.
void draw_sprites(const std::string &path, const ArtPalette &ap, Image &sheet);

// The player's region of the sprite sheet, where colours land on 48 + p.
inline bool in_player_region(int x, int y) { return x < 128 && y < 48; }

// A sample room with creatures, composed as the game draws a frame (back layer, nasties and
// the player, front layer), written as a 4x PNG for review. bobs is the remapped sheet.
void scene_preview(const std::string &scene, const std::vector<Tile> &tiles, const Image &bobs,
                   const uint8_t pal[256][3], const std::string &png);
