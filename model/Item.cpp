#include "model/Item.h"

#include "platform/Thread.h"

Ref<Item> Item::Clone() const {
  auto copy = New<Item>();
  copy->Name = Name;
  copy->Active = Active;
  copy->Col = Col;
  copy->Min = Min;
  copy->Max = Max;
  for (Int64 i = 1; i <= Filters.Ubound(); ++i) {
    copy->Filters.Append(Filters(i)->Copy());
    YieldToNextThread();
  }
  return copy;
}
