// Squares of the frame: the boxes whose layers may show at this pixel. The
// general program takes all of them. A frame's program takes those that the
// CPU listed for the pixel's square of the frame (SquareLists.cpp), in box
// order, or all of them when the frame has no lists (boxesBySquare 0).
#ifdef FRAME_CONSTANTS
uniform int tileColumns;
#endif
#if defined(FRAME_CONSTANTS) && !defined(FRAME_LINE_PASS)
uniform usamplerBuffer boxSquareTable;   // per square: first entry, number of entries
uniform usamplerBuffer boxSquareEntries; // per entry: a box index
uniform int boxesBySquare;
int boxListFirst = 0;
int boxListCount = 0;

void findBoxList()
{
    boxListCount = min(bboxCount, MAX_BOXES);
    if (boxesBySquare != 0) {
        ivec2 tile = ivec2(gl_FragCoord.xy) / TILE_SIZE;
        uvec4 span = texelFetch(boxSquareTable, tile.y * tileColumns + tile.x);
        boxListFirst = int(span.x);
        boxListCount = int(span.y);
    }
}

int boxesHere()
{
    return boxListCount;
}

int boxAt(int i)
{
    return boxesBySquare != 0 ? int(texelFetch(boxSquareEntries, boxListFirst + i).r) : i;
}
#else
int boxesHere()
{
    return min(bboxCount, MAX_BOXES);
}

int boxAt(int i)
{
    return i;
}
#endif
