#include "view/CTblGrid.h"

#include "platform/forms/flexgrid.h"
#include "shared/error.h"
#include "shared/frame.h"
#include "shared/modstate.h"
#include "view/ctbl.h"

namespace tavrel {

namespace {
constexpr const char* kCls = "CTblGrid";
}

CTblGrid::CTblGrid() { trace_ = TraceFlag(); }

CTblGrid::~CTblGrid() = default;

void CTblGrid::Setup(ctbl* table) {
  Frame(trace_, kCls, "Setup", {}, [&] {
    table_ = table;
    game_ = Need(table).Get_Game();
  });
}

void CTblGrid::Let_kMoveGrid(plat::FlexGrid* grid) {
  Frame(trace_, kCls, "Let_kMoveGrid", {}, [&] {
    kMoveGrid = grid;
    plat::FlexGrid& g = Need(grid);
    g.SetRows(1);
    g.SetCols(3);
    g.SetRow(0);
    const char* header[3] = {"[Home]", "White", "Black"};
    for (int32_t c = 0; c < 3; ++c) {
      g.SetCol(c);
      g.SetCellAlignment(4);
      g.SetCellFontBold(true);
      g.SetText(header[c]);
    }
  });
}

}  // namespace tavrel
