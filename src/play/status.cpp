// The status line on the bottom 8 pixel rows: room name, rooms and items counts, lives.
#include "gwk.h"
#include <stdio.h>
#include <string.h>

// The name is centred on the count of its bytes that are not '_', and bytes after the first
// '_' count too although they show as blanks: room names rely on that to sit where they do.
void draw_status(void)
{
    char name[NAME_LEN];
    memset(name, ' ', sizeof name);
    const unsigned char *bytes = &map[ROOM_SIZE * zarno.room + NAME_OFFSET];
    int length = 0;
    bool ended = false;
    for (int i = 0; i < NAME_LEN; i++) {
        if (bytes[i] == '_')
            ended = true;
        else
            length++;
        if (!ended)
            name[i] = (char)bytes[i];
    }
    rectfill(bmp, 0, 192, SCREEN_W_PX - 1, 199, 0);
    tekstil(bmp, name, 160 - 2 * length, 192, length);

    char text[32];
    snprintf(text, sizeof text, "Rooms:%d%%", zarno.rooms);
    teksti(bmp, text, 280, 192);
    snprintf(text, sizeof text, "Items:%d", zarno.items);
    teksti(bmp, text, 240, 192);
    // the top half of the first right-facing frame; icons overlap by 6 pixels
    for (int i = 0; i < zarno.lives; i++)
        masked_copy(sprites, bmp, 0, 32, 10 * i, 192, 16, 8);
}
