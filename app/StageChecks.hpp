#pragma once
// What `hitokoma validate` checks on the stage files once they load: mistakes that no single
// value shows, found by building each stage and reading its pieces' links.
#include "engine/content/Content.hpp"

namespace hk::app {

// Reports to content a gimmick's clip that blocks input with no event to end it, a gimmick
// that nothing the player does sets off, a stage whose clear nothing reaches, and, as
// warnings, an item that no gimmick takes and one that a gimmick waits for in vain.
void CheckStages(Content& content);

}  // namespace hk::app
