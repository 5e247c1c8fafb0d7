#include "game/CGame.h"

#include "view/ctbl.h"

namespace tavrel {

CGame::CGame() {
  tbl_ = std::make_unique<ctbl>();
  tbl_->Initialize(this);
}

CGame::~CGame() = default;

ctbl* CGame::Get_tbl() { return tbl_.get(); }

bool CGame::Get_PGNLoading() { return PGNLoading; }

void CGame::Let_PGNLoading(bool value) { PGNLoading = value; }

}  // namespace tavrel
