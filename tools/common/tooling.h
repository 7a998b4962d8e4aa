// Shared by the tools: pictures in memory, LBM and PNG files, the datafile writer, error reports.
// SPDX-License-Identifier: MIT
#pragma once
#include <stdint.h>
#include <string>
#include <vector>

typedef std::vector<uint8_t> Bytes;

// An 8-bit picture with its palette on the 0..255 scale.
struct Image {
    int w = 0, h = 0;
    std::vector<uint8_t> px;          // w * h palette indices, row by row
    uint8_t pal[256][3] = {};
    Image() = default;
    Image(int width, int height) : w(width), h(height), px((size_t)width * height, 0) {}
    uint8_t &at(int x, int y) { return px[(size_t)y * w + x]; }
    uint8_t at(int x, int y) const { return px[(size_t)y * w + x]; }
};

// FORM PBM with BMHD first (the order Allegro's reader needs), CMAP and an uncompressed BODY.
Bytes lbm_encode(const Image &img);
// A true-colour PNG of the picture through its palette, each pixel scale x scale.
bool png_write(const std::string &path, const Image &img, int scale);
// Any RGB buffer (w * h * 3 bytes) as a PNG.
bool png_write_rgb(const std::string &path, int w, int h, const std::vector<uint8_t> &rgb);
// An RGBA buffer (w * h * 4 bytes, alpha 0 transparent) as a PNG.
bool png_write_rgba(const std::string &path, int w, int h, const std::vector<uint8_t> &rgba);

struct DatObject {
    std::string name;
    Bytes data;
};
// An Allegro datafile of DATA objects, each with a NAME property, packed under the password.
bool write_datafile(const std::string &path, const std::vector<DatObject> &objects, const char *password);

Bytes read_file(const std::string &path);      // exits with a message when it cannot be read
// A text source split into lines (LF or CR LF), so every error names its file, line and column.
struct TextLines {
    std::string path;
    std::vector<std::string> lines;   // line n of the file is lines[n - 1]
};
TextLines read_lines(const std::string &path);
// The whole of a packfile or datafile object ("gwk.dat#map") under the current password;
// false when it cannot be opened.
bool read_packfile(const std::string &path, Bytes &out);
bool file_exists(const std::string &path);
// The words of a line of a text source, split at white space; a word that starts with '#'
// starts a comment to the end of the line (inside a word '#' is a character).
std::vector<std::string> split_words(const std::string &line);
// s as a whole decimal number from lo to hi; otherwise stops the build at file:line saying so.
int read_number(const std::string &file, int line, const std::string &s, int lo, int hi);
int read_number(const std::string &file, int line, const std::string &s);     // any whole number

// Stops the build with "file:line:col: message" (line and col 0 are left out).
[[noreturn]] void fail_at(const std::string &file, int line, int col, const std::string &message);
