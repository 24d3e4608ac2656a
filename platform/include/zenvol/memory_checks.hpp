#pragma once
// Whether memory released by a payload or a scratch buffer may be kept for
// the next one.

namespace zenvol {

// False in a build with AddressSanitizer: memory kept for reuse (payload
// blocks, small-value pools, scratch) then goes back at once, so that a use
// after release is reported rather than read from a kept block.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool keep_released_memory = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool keep_released_memory = false;
#else
inline constexpr bool keep_released_memory = true;
#endif
#else
inline constexpr bool keep_released_memory = true;
#endif

} // namespace zenvol
