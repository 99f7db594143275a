// Opening an outside page: the device gets the address, the event log a record.
#include "services/Links.hpp"

#include "engine/platform/Platform.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneBehaviour.hpp"

namespace hk {

void OpenLink(SceneBehaviour& from, std::string_view url) {
  Scene& scene = from.GetScene();
  scene.GetPlatform().OpenURL(url);
  scene.Events().Emit("open_url", {{"url", url}});
}

}  // namespace hk
