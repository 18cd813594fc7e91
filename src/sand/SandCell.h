#pragma once
/// A cell of the falling-sand grid: x is the column (0 at the left), y the row (0 at the
/// bottom). Plain ints, so a brush circle may reach outside the grid and be bounds-checked.
struct SandCell {
    int x = 0;
    int y = 0;
};
