#pragma once
// The outside addresses the game opens or shares, and how it asks the device for them. The
// defaults point nowhere real; the content sets the maker's own.
#include <string_view>

namespace hk {

class SceneBehaviour;

namespace links {
inline constexpr std::string_view kDeveloper = "https://example.com/hk-games/store/developer";
inline constexpr std::string_view kProfile = "https://example.com/hk-games/social";
inline constexpr std::string_view kBlog = "https://example.com/hk-games/blog/";
inline constexpr std::string_view kPrivacyPolicy = "https://example.com/hk-games/blog/privacy";
inline constexpr std::string_view kThisGame = "https://example.com/hk-games/store/hitokoma";
}  // namespace links

// Hands the address to the device and logs it; nothing comes back.
void OpenLink(SceneBehaviour& from, std::string_view url);

}  // namespace hk
