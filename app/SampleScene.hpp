#pragma once
namespace hk {
class Scene;
}

namespace hk::app {

// A small scene built in code that exercises every engine piece: a key glides into a door's
// trigger area, the door's clip opens it and its end event shows a message and shakes the view.
void BuildSampleScene(Scene& scene);

}  // namespace hk::app
