// The effect's string table.
#pragma once

enum {
    StrID_NONE = 0,
    StrID_Name = 1,
    StrID_Description = 2,
    StrID_NUMTYPES
};

struct TableString {
    unsigned long index; // 64 bits on macOS and Linux, 32 on Windows
    char str[256];
};

extern "C" {
extern TableString g_strs[StrID_NUMTYPES];
// Callers pass a valid entry number; nothing is checked.
char *GetStringPtr(int strNum);
}
