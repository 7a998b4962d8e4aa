// F12's "snapshot.bmp": the frame as an 8-bit BMP, saved like the hall of fame's table.
// SPDX-License-Identifier: MIT
#include "gwk.h"
#include <stdio.h>
#include <vector>

// A packfile that writes into memory, so the picture's bytes go through save_file: a new file,
// every write checked, then the rename. save_bmp itself would truncate the old snapshot first
// (a full disc left it 0 bytes), write through a link there, and wait on a FIFO for ever.
static int mem_close(void *) { return 0; }
static int mem_getc(void *) { return EOF; }
static int mem_ungetc(int, void *) { return EOF; }
static long mem_fread(void *, long, void *) { return 0; }
static int mem_putc(int c, void *user)
{
    ((std::vector<unsigned char> *)user)->push_back((unsigned char)c);
    return c;
}
static long mem_fwrite(const void *p, long n, void *user)
{
    const unsigned char *b = (const unsigned char *)p;
    ((std::vector<unsigned char> *)user)->insert(((std::vector<unsigned char> *)user)->end(), b, b + n);
    return n;
}
static int mem_fseek(void *, int) { return -1; }
static int mem_feof(void *) { return 0; }
static int mem_ferror(void *) { return 0; }

static PACKFILE_VTABLE memory_writer = {
    mem_close, mem_getc, mem_ungetc, mem_fread, mem_putc, mem_fwrite, mem_fseek, mem_feof, mem_ferror,
};

// 0, or -1 with the old snapshot as it was and the reason on stderr.
int save_snapshot(BITMAP *frame, const RGB *p)
{
    std::vector<unsigned char> bytes;
    PACKFILE *out = pack_fopen_vtable(&memory_writer, &bytes);
    if (!out)
        return -1;
    int made = save_bmp_pf(out, frame, p);
    pack_fclose(out);
    if (made != 0 || bytes.empty() || save_file(SNAPSHOT_FILE, bytes.data(), (long)bytes.size()) != 0) {
        fprintf(stderr, "Not saved: " SNAPSHOT_FILE " cannot be written (%s)\n", made != 0 ? "no picture" : file_failure());
        return -1;
    }
    return 0;
}
