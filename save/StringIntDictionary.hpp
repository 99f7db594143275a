#pragma once
// A dictionary from string to 32-bit integer that enumerates in insertion order and keeps the
// two numbers the runtime's dictionary writes into its binary stream: its change counter and
// its bucket count. Keeping them is what lets a loaded dictionary be written back byte for
// byte. There is no removal: nothing in the game removes, and removal would change the order
// the runtime enumerates in.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace hk {

class StringIntDictionary {
 public:
  using key_type = std::string;
  using mapped_type = std::int32_t;
  using value_type = std::pair<std::string, std::int32_t>;
  using const_iterator = std::vector<value_type>::const_iterator;

  StringIntDictionary() = default;
  StringIntDictionary(std::initializer_list<value_type> entries);

  // False, and nothing changes, when the key is already there.
  bool Add(std::string key, std::int32_t value);
  // Adds the key or replaces its value.
  void Set(const std::string& key, std::int32_t value);
  const std::int32_t* Find(std::string_view key) const;

  std::size_t Count() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }

  // Raised by every Add and Set.
  std::int32_t Version() const { return version_; }
  // 0 until the first entry, then the runtime's prime bucket count.
  std::int32_t HashSize() const { return hashSize_; }

  // Rebuilds a dictionary the way the runtime does after reading one: buckets for hashSize
  // (none when 0), the entries added in order, then the stored change counter. False on a
  // duplicate key.
  bool Restore(std::int32_t version, std::int32_t hashSize, std::vector<value_type> entries);

  // Entries and their order; the two counters are bookkeeping.
  friend bool operator==(const StringIntDictionary& a, const StringIntDictionary& b) {
    return a.entries_ == b.entries_;
  }

  // The runtime's bucket-count policy.
  static std::int32_t GetPrime(std::int32_t min);
  static std::int32_t ExpandPrime(std::int32_t oldSize);

 private:
  void Insert(std::string key, std::int32_t value);
  void BumpVersion();

  std::vector<value_type> entries_;
  std::unordered_map<std::string, std::size_t> index_;
  std::int32_t version_ = 0;
  std::int32_t hashSize_ = 0;
};

}  // namespace hk
