// The type names an MS-NRBF dictionary stream carries.
#include "save/Nrbf.hpp"

// A plain literal, so the names are complete whenever they are first asked for.
#define HK_CORE_LIBRARY \
  "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089"

namespace hk {

const std::string& NrbfTypeNames::Dictionary() {
  static const std::string name =
      "System.Collections.Generic.Dictionary`2[[System.String, " HK_CORE_LIBRARY
      "],[System.Int32, " HK_CORE_LIBRARY "]]";
  return name;
}

const std::string& NrbfTypeNames::Comparer() {
  static const std::string name =
      "System.Collections.Generic.GenericEqualityComparer`1[[System.String, " HK_CORE_LIBRARY "]]";
  return name;
}

const std::string& NrbfTypeNames::Pair() {
  static const std::string name =
      "System.Collections.Generic.KeyValuePair`2[[System.String, " HK_CORE_LIBRARY
      "],[System.Int32, " HK_CORE_LIBRARY "]]";
  return name;
}

const std::string& NrbfTypeNames::PairArray() {
  static const std::string name = Pair() + "[]";
  return name;
}

}  // namespace hk
