/*
 * Looks up a kind's printable name in an array generated from the kind table, so positions match
 * the enumeration.
 */
#include "core/kinds.hpp"

namespace cl {

namespace {

constexpr const char* kNames[] = {
#define CL_X(name, ...) #name,
    CL_KIND_TABLE(CL_X)
#undef CL_X
};

}  // namespace

const char* kind_name(KindId k) { return k < KindId(Kind::kCount) ? kNames[k] : "?"; }

}  // namespace cl
