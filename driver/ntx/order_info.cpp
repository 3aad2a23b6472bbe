// dbfOrderInfo items 1 to 19: facts about the current order (or, for the
// file path and tag name, about an order chosen by number); item
// kOrderInfoCheck checks the current order (driver/frame/order_check_item.h).
#include <cctype>
#include <cstring>
#include <vector>

#include "driver/dbf/record_access.h"
#include "driver/dbf/table_state.h"
#include "driver/frame/errors.h"
#include "driver/frame/exports.h"
#include "driver/frame/order_check_item.h"
#include "driver/dbf/preparation.h"
#include "driver/ntx/key_build.h"
#include "driver/ntx/ntx_header.h"
#include "driver/ntx/order_check.h"
#include "driver/ntx/order_list.h"
#include "driver/ntx/order_position.h"
#include "driver/ntx/order_sync.h"
#include "driver/query/scope.h"
#include "driver/query/skipping.h"
#include "driver/query/saved_bitmaps.h"

namespace qrd::ntx {
namespace {

// The item numbers callers pass: 9 and 18 return 1 with no data, while 15 returns 0.
enum InfoItem : uint16_t {
  kOrderNumber = 1,
  kKeyExpression = 2,
  kFilePath = 3,
  kKeyNumber = 4,
  kKind = 5,
  kRelativePosition = 6,
  kGoToPosition = 7,
  kTagName = 8,
  kNothing9 = 9,
  kFirstField = 10,
  kForExpression = 11,
  kTopScope = 12,
  kBottomScope = 13,
  kCurrentKey = 14,
  kNothing15 = 15,
  kDescending = 16,
  kOrderCountItem = 17,
  kNothing18 = 18,
  kKeySize = 19,
};

// The order named by the 16-bit number at the start of the work area's
// result item (0: the current order); the number is reset to 0.
OrderState* ChosenOrder(WORKAREA* wa, const dbf::TableState& state) {
  uint16_t number = 0;
  if (wa->resultItem != nullptr) {
    uint8_t* start = reinterpret_cast<uint8_t*>(wa->resultItem);
    // A null result item reads as number 0, which selects the current order.
    number = qrd::GetLe16(start);
    qrd::PutLe16(start, 0);
  }
  return number == 0 ? CurrentOrder(state) : FindOrder(state, number);
}

// The first name in the key expression that is a field of the table.
bool FirstFieldOfKey(const dbf::TableState& state, const OrderState& order, char* out) {
  // Names are tokens that start with a letter or '_' and go on with letters, digits or '_'; each
  // is compared without case against the field names, and the field's own spelling is copied. For
  // "UPPER(name)+STR(num)" UPPER is no field and "name" gives "NAME".
  char text[kExpressionCapacity];
  HeaderText(order.header, header_offset::kKeyExpression, text);
  for (const char* p = text; *p != '\0';) {
    if (!(std::isalpha(static_cast<unsigned char>(*p)) || *p == '_')) {
      ++p;
      continue;
    }
    const char* start = p;
    while (std::isalnum(static_cast<unsigned char>(*p)) || *p == '_') ++p;
    const size_t n = static_cast<size_t>(p - start);
    for (uint16_t i = 0; i < state.fieldCount; ++i) {
      const char* name = state.fields[i].name;
      if (std::strlen(name) == n && strncasecmp(name, start, n) == 0) {
        std::strcpy(out, name);
        return true;
      }
    }
  }
  return false;
}

// The relative positions of the scope's first and last records, found
// once by going to each and asking; the table goes back to its record.
const query::ScopeData* ScopeFractions(WORKAREA* wa, dbf::TableState& state, OrderState& order) {
  query::ScopeData* scope = query::ScopeOf(order);
  // Null when the order has no scope; once fractionsKnown is set the cached values are returned as
  // they are.
  if (scope == nullptr || scope->fractionsKnown) return scope;
  const uint32_t remembered = state.recno;
  // An empty scope (eof after GoTop or GoBottom) gives fractions 0 and 1; a failed move leaves the
  // old fraction.
  if (query::GoTop(wa, state)) scope->firstFraction = state.eof ? 0.0 : RelativePosition(order);
  if (query::GoBottom(wa, state)) scope->lastFraction = state.eof ? 1.0 : RelativePosition(order);
  // Going back to the remembered record keeps the caller's position after the two probing moves.
  dbfGo(wa, remembered);
  scope->fractionsKnown = true;
  return scope;
}

// A unique signature gives 2; a FOR signature gives 3, or 4 with the header's unique flag; any
// other signature gives 1, or 2 with the flag.
uint16_t Kind(uint16_t signature, const OrderState& order) {
  if (signature == kSignatureUnique) return 2;
  const bool unique = HeaderUniqueFlag(order.header) == 1;
  if (signature == kSignatureFor) return unique ? 4 : 3;
  return unique ? 2 : 1;
}

}  // namespace
}  // namespace qrd::ntx

using namespace qrd::ntx;

QRD_EXPORT uint16_t QRD_CALL dbfOrderInfo(WORKAREA* wa, uint16_t item, void* result) {
  if (!qrd::Prepare(wa, "R")) return 0;
  qrd::dbf::TableState* state = qrd::dbf::StateOf(wa);
  if (state == nullptr) return qrd::RaiseError(qrd::kErrWorkArea);
  // Items 91 and up are answered before any order is looked at, so they work in natural order too.
  if (item >= 91) return qrd::query::SavedBitmapInfo(*state, item, result);
  if (item == kOrderInfoCheck) {
    return CheckCurrentOrder(wa, static_cast<char*>(result), kOrderCheckReportSize);
  }
  OrderState* order = CurrentOrder(*state);
  // Without a current order only kTagName goes on, through ChosenOrder; kFilePath then returns 0.
  if (order == nullptr && item != kTagName) return 0;
  char* text = static_cast<char*>(result);
  switch (item) {
    case kOrderNumber:
      qrd::PutLe16(static_cast<uint8_t*>(result), order->number);
      return 1;
    case kKeyExpression:
      HeaderText(order->header, header_offset::kKeyExpression, text);
      return 1;
    case kFilePath:
    case kTagName: {
      OrderState* chosen = ChosenOrder(wa, *state);
      // When no order has the chosen number, the buffer is left untouched but 1 is still returned.
      if (chosen != nullptr) std::strcpy(text, item == kFilePath ? chosen->path : chosen->tagName);
      return 1;
    }
    case kKeyNumber: {
      const uint32_t number = KeyNumber(*order);
      qrd::PutLe32(static_cast<uint8_t*>(result), number);
      // The key number is written even for an empty table, but 0 is returned then.
      return qrd::dbf::RecordCount(*state) == 0 ? 0 : 1;
    }
    case kKind: {
      const uint16_t signature = HeaderSignature(order->header);
      // For the Other and UniqueFor signatures nothing is written, yet 1 is returned.
      if (signature != kSignatureOther && signature != kSignatureUniqueFor) {
        qrd::PutLe16(static_cast<uint8_t*>(result), Kind(signature, *order));
      }
      return 1;
    }
    case kRelativePosition: {
      // With a scope the position is rescaled to the scope's range.
      const qrd::query::ScopeData* scope = ScopeFractions(wa, *state, *order);
      double f = RelativePosition(*order);
      // Scope 0.2 to 0.6 and position 0.4 give (0.4 - 0.2) / 0.4 = 0.5; a scope of zero or
      // negative width leaves the raw position.
      if (scope != nullptr && scope->lastFraction - scope->firstFraction > 0) {
        f = (f - scope->firstFraction) / (scope->lastFraction - scope->firstFraction);
      }
      std::memcpy(result, &f, sizeof f);
      return 1;
    }
    case kGoToPosition: {
      double f;
      std::memcpy(&f, result, sizeof f);
      // Only positions strictly between 0 and 1 are mapped into the scope, so 0.5 in scope 0.2 to
      // 0.6 becomes 0.4; 0, 1 and values outside go to GoToRelativePosition unchanged.
      if (f > 0.0 && f < 1.0) {
        if (const qrd::query::ScopeData* scope = ScopeFractions(wa, *state, *order)) {
          f = (scope->lastFraction - scope->firstFraction) * f + scope->firstFraction;
        }
      }
      return GoToRelativePosition(*order, f) ? 1 : 0;
    }
    case kFirstField:
      return FirstFieldOfKey(*state, *order, text) ? 1 : 0;
    case kForExpression:
      if (HeaderSignature(order->header) == kSignatureFor) {
        HeaderText(order->header, header_offset::kForExpression, text);
      }
      return 1;
    case kTopScope:
    case kBottomScope: {
      // The scope's values as given; a top value alone bounds both ends.
      const qrd::query::ScopeData* scope = qrd::query::ScopeOf(*order);
      if (scope != nullptr) {
        const char* value = item == kBottomScope && scope->bottomText != nullptr
                                ? scope->bottomText : scope->topText;
        std::strcpy(text, value);
      }
      return 1;
    }
    case kNothing9:
    case kNothing18:
      return 1;
    case kCurrentKey: {
      const int keySize = order->geometry.keySize;
      // At end of file there is no record to build a key from, so 0 is returned.
      if (state->eof) return 0;
      std::vector<uint8_t> key(static_cast<size_t>(keySize));
      if (!BuildKey(*order, key.data())) return 0;
      // Numeric keys are turned into text in place; the caller's buffer must hold keySize bytes
      // plus the terminator, and the key length is returned.
      if (order->keyType == 'N') NumericKeyToText(key.data(), keySize);
      std::memcpy(text, key.data(), key.size());
      text[keySize] = '\0';
      return static_cast<uint16_t>(keySize);
    }
    case kNothing15:
      return 0;
    case kDescending:
      return order->descending ? 1 : 0;
    case kOrderCountItem:
      // The count is cut to 16 bits for the return value.
      return static_cast<uint16_t>(OrderCount(*state));
    case kKeySize:
      return order->geometry.keySize;
    default:
      return 0;
  }
}
