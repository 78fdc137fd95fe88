// Tiles of the frame: the boxes whose layers may show at this pixel. The
// general program takes all of them. A frame's program takes those that the
// CPU listed for the pixel's tile of the frame (TileLists.cpp), in box
// order, or all of them when the frame has no lists (boxesByTile 0). Either
// way a pixel walks at most the block's 512 boxes, a few thousand loop
// iterations for all its layers, well inside what a software rasteriser
// allows one invocation.
#ifdef FRAME_CONSTANTS
uniform int tileColumns;
#endif
#if defined(FRAME_CONSTANTS) && !defined(FRAME_LINE_PASS)
uniform usamplerBuffer boxTileTable;   // per tile: first entry, number of entries
uniform usamplerBuffer boxTileEntries; // per entry: a box index
uniform int boxesByTile;
int boxListFirst = 0;
int boxListCount = 0;

void findBoxList()
{
    boxListCount = min(bboxCount, MAX_BOXES);
    if (boxesByTile != 0) {
        ivec2 tile = ivec2(gl_FragCoord.xy) / TILE_SIZE;
        uvec4 span = texelFetch(boxTileTable, tile.y * tileColumns + tile.x);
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
    return boxesByTile != 0 ? int(texelFetch(boxTileEntries, boxListFirst + i).r) : i;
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
