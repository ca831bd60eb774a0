#include <gtest/gtest.h>

#include "OdRxFastCast.h"

namespace {
struct Shape : OdRxObject {};
struct Round : Shape {};
struct Circle : Round {};
struct Drawn {
  virtual ~Drawn() = default;
  int mark = 7;
};
struct Badge : Circle, Drawn {};
struct Other : OdRxObject {};
// Two OdRxObject parts: the answer depends on which part the pointer designates.
struct Twice : Shape, Other {};

template <class T>
void expectSameAsDynamicCast(const OdRxObject* o) {
  // Twice, so that the second answer comes from what the first one kept.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(odRxFastCast<T>(o), dynamic_cast<const T*>(o));
}
}  // namespace

TEST(OdRxFastCast, AnswersAsDynamicCastForEveryKindOfObject) {
  Shape shape;
  Round round;
  Circle circle;
  Badge badge;
  Other other;
  Twice twice;
  const OdRxObject* objects[] = {&shape, &round, &circle, &badge, &other,
                                 static_cast<const Shape*>(&twice), static_cast<const Other*>(&twice)};
  for (int pass = 0; pass < 2; ++pass)
    for (const OdRxObject* o : objects) {
      expectSameAsDynamicCast<Shape>(o);
      expectSameAsDynamicCast<Round>(o);
      expectSameAsDynamicCast<Circle>(o);
      expectSameAsDynamicCast<Drawn>(o);  // a cross cast, found at an offset
      expectSameAsDynamicCast<Other>(o);
      expectSameAsDynamicCast<Twice>(o);
    }
  EXPECT_EQ(odRxFastCast<Drawn>(static_cast<const OdRxObject*>(&badge))->mark, 7);
  EXPECT_EQ(odRxFastCast<Shape>(static_cast<const OdRxObject*>(nullptr)), nullptr);
  OdRxObject* mutableBadge = &badge;
  EXPECT_EQ(odRxFastCast<Drawn>(mutableBadge), static_cast<Drawn*>(&badge));
}
