#ifndef Z7_COMMON_PARAXY_H
#define Z7_COMMON_PARAXY_H

// A pair of integers: a position, a size, a cell count or a spacing.
struct ParaXY
{
    int x = 0;
    int y = 0;
};

#endif
