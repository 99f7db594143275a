// The string-to-int dictionary the sample member holds.
#include "save/StringIntDictionary.hpp"

#include <algorithm>
#include <array>

namespace hk {

namespace {

// The runtime's table of bucket counts.
constexpr std::array<std::int32_t, 72> kPrimes = {
    3,       7,       11,      17,      23,      29,      37,      47,      59,
    71,      89,      107,     131,     163,     197,     239,     293,     353,
    431,     521,     631,     761,     919,     1103,    1327,    1597,    1931,
    2333,    2801,    3371,    4049,    4861,    5839,    7013,    8419,    10103,
    12143,   14591,   17519,   21023,   25229,   30293,   36353,   43627,   52361,
    62851,   75431,   90523,   108631,  130363,  156437,  187751,  225307,  270371,
    324449,  389357,  467237,  560689,  672827,  807403,  968897,  1162687, 1395263,
    1674319, 2009191, 2411033, 2893249, 3471899, 4166287, 4999559, 5999471, 7199369};
constexpr std::int32_t kHashPrime = 101;
constexpr std::int32_t kMaxPrimeArrayLength = 0x7FEFFFFD;

// Trial division by odd numbers up to the square root; 64-bit arithmetic keeps d * d from
// overflowing near INT32_MAX.
bool IsPrime(std::int64_t candidate) {
  if ((candidate & 1) == 0) return candidate == 2;
  for (std::int64_t d = 3; d * d <= candidate; d += 2)
    if (candidate % d == 0) return false;
  return true;
}

}  // namespace

// On a repeated key the first value stays, because Add's false is ignored.
StringIntDictionary::StringIntDictionary(std::initializer_list<value_type> entries) {
  for (const auto& [k, v] : entries) Add(k, v);
}

// The smallest table entry not below min, so 0 gives 3 and 8 gives 11. Past the table it searches
// odd numbers upwards, skipping primes that are one more than a multiple of 101.
std::int32_t StringIntDictionary::GetPrime(std::int32_t min) {
  if (min < 0) min = 0;
  for (std::int32_t p : kPrimes)
    if (p >= min) return p;
  for (std::int64_t i = min | 1; i < INT32_MAX; i += 2)
    if (IsPrime(i) && (i - 1) % kHashPrime != 0) return static_cast<std::int32_t>(i);
  return min;
}

std::int32_t StringIntDictionary::ExpandPrime(std::int32_t oldSize) {
  const std::int64_t newSize = 2 * static_cast<std::int64_t>(oldSize);
  // Doubling that would pass the limit stops at the limit, as long as oldSize is still below it.
  if (newSize > kMaxPrimeArrayLength && kMaxPrimeArrayLength > oldSize) return kMaxPrimeArrayLength;
  return GetPrime(static_cast<std::int32_t>(std::min<std::int64_t>(newSize, INT32_MAX)));
}

// The runtime's counter wraps silently.
void StringIntDictionary::BumpVersion() {
  // Added as unsigned because signed overflow is undefined.
  version_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(version_) + 1u);
}

// The key must not be present yet: index_ would keep the old position while entries_ gained a
// duplicate. Add and Set check first.
void StringIntDictionary::Insert(std::string key, std::int32_t value) {
  if (hashSize_ == 0) hashSize_ = GetPrime(0);
  // Grows only when full, before the new entry goes in: the fourth entry turns 3 buckets into 7 (2
  // * 3 = 6, next prime 7), the eighth turns 7 into 17.
  if (static_cast<std::int64_t>(entries_.size()) == hashSize_)
    hashSize_ = ExpandPrime(static_cast<std::int32_t>(entries_.size()));
  // Must come before the append: the current size is the new entry's position, and the key is
  // moved away on the next line.
  index_.emplace(key, entries_.size());
  entries_.emplace_back(std::move(key), value);
  BumpVersion();
}

bool StringIntDictionary::Add(std::string key, std::int32_t value) {
  if (index_.count(key) != 0) return false;
  Insert(std::move(key), value);
  return true;
}

void StringIntDictionary::Set(const std::string& key, std::int32_t value) {
  if (auto it = index_.find(key); it != index_.end()) {
    // Replaced in place, so the key keeps its position in the enumeration order.
    entries_[it->second].second = value;
    BumpVersion();
    return;
  }
  Insert(key, value);
}

const std::int32_t* StringIntDictionary::Find(std::string_view key) const {
  auto it = index_.find(std::string(key));
  // The pointer leads into entries_, so a later insertion may invalidate it.
  return it == index_.end() ? nullptr : &entries_[it->second].second;
}

bool StringIntDictionary::Restore(std::int32_t version, std::int32_t hashSize,
                                  std::vector<value_type> entries) {
  // Built aside, so that a duplicate key leaves this dictionary as it was.
  StringIntDictionary d;
  if (hashSize > 0) d.hashSize_ = GetPrime(hashSize);
  for (auto& [k, v] : entries)
    if (!d.Add(std::move(k), v)) return false;
  // Set last, because each Add above has raised the counter.
  d.version_ = version;
  *this = std::move(d);
  return true;
}

}  // namespace hk
