#pragma once
// The keys each kind of content file allows. The readers refuse any other key, and the
// editors' JSON Schemas are written from the same lists, so the two cannot drift apart.
#include <string_view>

namespace hk {

// An object of a scene or template; the engine components' own keys (ClassInfo::authoredKey)
// come on top.
inline constexpr std::string_view kObjectKeys[] = {
    "name", "tag", "active", "log", "position", "scale", "rotation", "behaviours", "children"};
inline constexpr std::string_view kClipKeys[] = {"length", "loop", "tracks", "events"};
inline constexpr std::string_view kTrackKeys[] = {"path", "property", "keys"};
inline constexpr std::string_view kEventKeys[] = {"time", "method", "int", "string"};
// The properties a track animates.
inline constexpr std::string_view kTrackProperties[] = {
    "localPosition", "localScale", "localRotation", "color", "sprite", "active"};
// A shape of sprites/*.json.
inline constexpr std::string_view kSpriteShapeKeys[] = {"shape", "size", "color", "label",
                                                        "pixelsPerUnit"};

}  // namespace hk
