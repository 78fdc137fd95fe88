/*
 * Holds the string table, each row at the position of its StrID, since GetStringPtr indexes the
 * array directly.
 */
#include "Corvane_Strings.h"

extern "C" {

TableString g_strs[StrID_NUMTYPES] = {
    {StrID_NONE, ""},
    {StrID_Name, "Corvane"},
    {StrID_Description, "A plugin for tracking and visualizing objects with customizable bounding "
                        "boxes, markers, text labels and connection lines."},
};

char *GetStringPtr(int strNum) { return g_strs[strNum].str; }

} // extern "C"
