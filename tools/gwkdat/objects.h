// The objects of gwk.dat: each builder turns its sources in assets/ into the bytes of one object.
// SPDX-License-Identifier: MIT
#pragma once
#include "tooling.h"

// assets: the assets folder; out: the build folder, where previews are written
Bytes build_map(const std::string &assets, const std::string &out);
Bytes build_blocks(const std::string &assets, const std::string &out);
Bytes build_bobs(const std::string &assets, const std::string &out);
Bytes build_font(const std::string &assets, const std::string &out);
Bytes build_title(const std::string &assets, const std::string &out);
Bytes build_readme(const std::string &assets, const std::string &out);
Bytes build_die(const std::string &assets, const std::string &out);
Bytes build_collect(const std::string &assets, const std::string &out);
Bytes build_module(const std::string &assets, const std::string &out);
