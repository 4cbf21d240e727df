#include "core/kinds.hpp"

namespace cl {

namespace {

constexpr const char* kNames[] = {
#define CL_X(name, ...) #name,
    CL_KINDS(CL_X)
#undef CL_X
};

constexpr bool kPlanned[] = {
#define CL_B(name, Class) false,
#define CL_P(name) true,
    CL_KIND_TABLE(CL_B, CL_P)
#undef CL_B
#undef CL_P
};

}  // namespace

const char* kind_name(KindId k) { return k < KindId(Kind::kCount) ? kNames[k] : "?"; }
bool kind_is_planned(KindId k) { return k < KindId(Kind::kCount) && kPlanned[k]; }

}  // namespace cl
