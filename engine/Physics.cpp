/*
 * Enters each hit box in its scene's physics as it joins an object.
 */
#include "engine/Physics.hpp"

#include "engine/Scene.hpp"

namespace hk {

void HitBox::OnAttached() { GetScene().Physics().Register(*this); }

}  // namespace hk
