#pragma once
#include "engine/ClassInfo.hpp"
#include "engine/SceneBehaviour.hpp"

namespace hk {

class Review : public SceneBehaviour {
  HK_BEHAVIOUR(Review, SceneBehaviour)

 public:
  static void Describe(ClassBuilder<Review>& c) { c.Doc("The periodic review prompt"); }
};

}  // namespace hk
