// The datafile writer, through Allegro's own packfile layer so the game reads exactly what it wrote.
// SPDX-License-Identifier: MIT
#include "tooling.h"
#include <allegro.h>

// Writes the magic number, the object count and then, for each object, a name property and its
// data in a chunk, whose size Allegro fills in on closing. Allegro keeps the password globally, so
// both ways out clear it.
bool write_datafile(const std::string &path, const std::vector<DatObject> &objects, const char *password)
{
    packfile_password(password);
    PACKFILE *out = pack_fopen(path.c_str(), F_WRITE_PACKED);
    if (!out) {
        packfile_password(nullptr);
        return false;
    }
    pack_mputl(DAT_MAGIC, out);
    pack_mputl((long)objects.size(), out);
    for (const DatObject &o : objects) {
        pack_mputl(DAT_PROPERTY, out);
        pack_mputl(DAT_NAME, out);
        pack_mputl((long)o.name.size(), out);
        pack_fwrite(o.name.data(), (long)o.name.size(), out);
        pack_mputl(DAT_DATA, out);
        PACKFILE *c = pack_fopen_chunk(out, FALSE);
        pack_fwrite(o.data.data(), (long)o.data.size(), c);
        pack_fclose_chunk(c);
    }
    bool ok = !pack_ferror(out);
    // The close comes first in the expression so that it runs even after a write error.
    ok = pack_fclose(out) == 0 && ok;
    packfile_password(nullptr);
    return ok;
}
