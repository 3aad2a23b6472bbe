/*
 * Rebuilds a compiled condition's postfix code into a tree of nodes, then walks the tree from the
 * root to build a record bitmap with an exact flag. A comparison between an order's key expression
 * and a constant is answered by walking that order's keys. .NOT. complements an exact answer and
 * .OR. takes the union. .AND. chains are flattened so that all comparisons on one order share one
 * walk. Anything unanswered yields an all-set, inexact bitmap. The Optimiser carries the work
 * area, table state, record count and the condition's area through the recursion, and counts
 * answered comparisons, which decides whether Optimise hands back a bitmap at all.
 */
#include "driver/query/optimiser.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "driver/dbf/dates.h"
#include "driver/expr/compiled_block.h"
#include "driver/expr/expr_table.h"
#include "driver/expr/routines.h"
#include "driver/frame/engine_link.h"
#include "driver/frame/errors.h"
#include "driver/ntx/order_state.h"
#include "driver/query/key_walk.h"

namespace qrd::query {
namespace {

using expr::CodeOf;
using expr::InlineItems;
using expr::RowOf;

// One node of the expression tree rebuilt from the postfix code: its code
// runs from begin to end (one past its own opcode's items).
struct Node {
  // Nodes are pushed in postfix order, so children always sit at lower indexes than their parent.
  // begin is the start of the first child's code, so begin to end spans the whole subexpression:
  // for NUM > 5 that is the field operand, the literal and the comparison opcode.
  const uint16_t* begin = nullptr;
  const uint16_t* end = nullptr;
  uint16_t opcode = 0;
  // Indexes into the node vector, -1 where unused; a row opcode with more than three parameters
  // makes BuildTree fail.
  int children[3] = {-1, -1, -1};
  int childCount = 0;
};

// The tree of a compiled expression; false when the code does not form one.
bool BuildTree(const uint16_t* code, std::vector<Node>& nodes, int* root) {
  // Indexes of nodes still waiting for a parent; each row opcode pops paramCount of them and keeps
  // their order as its children.
  std::vector<int> stack;
  // Each step skips an opcode and its inline items until kEndMarker.
  for (const uint16_t* at = code; *at != expr::kEndMarker; at += 1 + InlineItems(at)) {
    Node node;
    node.opcode = *at;
    node.end = at + 1 + InlineItems(at);
    if (*at < expr::kFirstRowOpcode) {
      node.begin = at;
    } else {
      // An opcode in the row range that is no row opcode, or one that needs more operands than the
      // stack holds or more than three, means no tree; Optimise then leaves the condition
      // unoptimised.
      if (!expr::IsRowOpcode(*at)) return false;
      int count = RowOf(*at).paramCount;
      if (count > static_cast<int>(stack.size()) || count > 3) return false;
      node.childCount = count;
      for (int i = 0; i < count; ++i) node.children[i] = stack[stack.size() - count + i];
      stack.resize(stack.size() - count);
      // A row opcode without parameters spans only itself.
      node.begin = count > 0 ? nodes[node.children[0]].begin : at;
    }
    nodes.push_back(node);
    stack.push_back(static_cast<int>(nodes.size()) - 1);
  }
  // Exactly one node must remain; two operands with no operator leave two and fail.
  if (stack.size() != 1) return false;
  *root = stack[0];
  return true;
}

// Field operands are the opcodes up to and including kOpNumericTextField.
bool IsFieldOperand(uint16_t op) { return op <= expr::kOpNumericTextField; }

// A constant: literals and functions whose value cannot change from one
// record to the next.
bool IsConstant(const Node& node) {
  // The whole span is scanned, so a single field reference, user-defined slot or volatile row
  // anywhere in the subexpression makes it non-constant.
  for (const uint16_t* at = node.begin; at < node.end; at += 1 + InlineItems(at)) {
    if (IsFieldOperand(*at)) return false;
    if (*at >= expr::kFirstRowOpcode) {
      if (*at >= expr::kFirstUdfSlot) return false;
      if (RowOf(*at).optimizerClass == expr::kClassVolatile) return false;
    }
  }
  return true;
}

// Field operands that read the same field, whatever form of it they push.
bool SameFieldOperand(const uint16_t* a, const uint16_t* b) {
  // Text forms of date and numeric field operands map onto the plain forms, so a key on a field
  // matches the condition whichever form pushes it.
  auto group = [](uint16_t op) {
    if (op == expr::kOpDateTextField) return expr::kOpDateField;
    if (op == expr::kOpNumericTextField) return expr::kOpNumericField;
    return static_cast<expr::OperandOpcode>(op);
  };
  // The two inline items after the opcode must also agree.
  return IsFieldOperand(a[0]) && IsFieldOperand(b[0]) && group(a[0]) == group(b[0]) &&
         a[1] == b[1] && a[2] == b[2];
}

// Whether the node's code is the order's key expression.
bool IsKeyExpression(const Node& node, const ntx::OrderState& order) {
  if (order.keyExpr == nullptr) return false;
  const uint16_t* key = CodeOf(order.keyExpr);
  size_t keyItems = 0;
  while (key[keyItems] != expr::kEndMarker) keyItems += 1 + InlineItems(key + keyItems);
  size_t nodeItems = static_cast<size_t>(node.end - node.begin);
  // Three items is one operand opcode with its two inline items, such as a lone field, compared by
  // field rather than by opcode form. Any other key must equal the node's code item for item, two
  // bytes per item.
  if (keyItems == 3 && nodeItems == 3 && SameFieldOperand(key, node.begin)) return true;
  return keyItems == nodeItems && std::memcmp(key, node.begin, keyItems * 2) == 0;
}

// Functions whose result length depends on the record: a key built from
// them is padded and no longer equals the expression's value.
bool HasVaryingLength(const ntx::OrderState& order) {
  for (const uint16_t* at = CodeOf(order.keyExpr); *at != expr::kEndMarker;
       at += 1 + InlineItems(at)) {
    if (*at < expr::kFirstRowOpcode) continue;
    // User-defined functions count as varying, since nothing shows their result length.
    if (*at >= expr::kFirstUdfSlot) return true;
    const char* name = RowOf(*at).name;
    if (std::strcmp(name, "TRIM") == 0 || std::strcmp(name, "RTRIM") == 0 ||
        std::strcmp(name, "LTRIM") == 0 || std::strcmp(name, "ALLTRIM") == 0) {
      return true;
    }
  }
  return false;
}

// Whether the order's keys are the values of its key expression for the
// comparison's operand type (row parameter type letter).
bool KeysAreValues(WORKAREA* wa, const dbf::TableState& state, const ntx::OrderState& order,
                   char operandType) {
  // An order lacking some records cannot answer for them.
  if (!OrderHoldsEveryRecord(order)) return false;
  switch (operandType) {
    case 'C':
      return order.keyType == 'C' && !HasVaryingLength(order);
    case 'L':
      return order.keyType == 'L';
    case 'd':
      return order.keyType == 'D';
    case 'N': {
      // Numeric keys are rounded to the key's decimals: only a plain field
      // with those decimals that fits the key keeps its exact value.
      if (order.keyType != 'N') return false;
      uint16_t area = 0, number = 0;
      if (!expr::SingleFieldOf(order.keyExpr, &area, &number)) return false;
      // The key's single field must belong to this work area and have a valid 1-based number:
      // field 3 reads state.fields[2].
      if (area != wa->areaNumber || number == 0 || number > state.fieldCount) return false;
      const dbf::FieldEntry& field = state.fields[number - 1];
      return field.decimals == order.keyDecimals && field.length <= order.geometry.keySize;
    }
    default:
      return false;
  }
}

// Evaluates a constant node through a block of its own.
bool EvaluateConstant(WORKAREA* wa, const Node& node, uint16_t area, Constant* out) {
  size_t items = static_cast<size_t>(node.end - node.begin);
  // Layout: a four-item header, the node's code, the end marker, the result type letter, then
  // zeroed spare items; block[2] stays zero.
  std::vector<uint16_t> block(4 + items + 1 + expr::kSpareBytes / 2, 0);
  block[0] = expr::kOpString;
  block[1] = 1;  // the empty source text with its zero byte
  block[3] = area;
  std::memcpy(block.data() + 4, node.begin, items * 2);
  block[4 + items] = expr::kEndMarker;
  // A row opcode gives its own result type; a string literal is 'C' and any other operand 'N'.
  const char type = node.opcode >= expr::kFirstRowOpcode ? RowOf(node.opcode).resultType
                    : node.opcode == expr::kOpString     ? 'C'
                                                          : 'N';
  block[5 + items] = static_cast<uint16_t>(type);
  auto* compiled = reinterpret_cast<const expr::CompiledExpr*>(block.data());
  const uint8_t* result = expr::EvaluateRaw(wa, compiled);
  if (result == nullptr) return false;
  // The result's type and length come from the task's last evaluation.
  expr::ResultShape shape = expr::LastResult(*wa->task);
  out->type = shape.type;
  switch (shape.type) {
    case 'C':
      out->text.assign(reinterpret_cast<const char*>(result), shape.length);
      return true;
    case 'N':
    case 'd':
      std::memcpy(&out->number, result, sizeof out->number);
      out->type = shape.type == 'N' ? 'N' : 'd';
      return true;
    // Results of type 'n' arrive as text of shape.length bytes and are parsed with strtod into an
    // 'N' constant.
    case 'n':
      out->number = std::strtod(std::string(reinterpret_cast<const char*>(result), shape.length).c_str(), nullptr);
      out->type = 'N';
      return true;
    case 'L': {
      int32_t v;
      std::memcpy(&v, result, sizeof v);
      out->logical = v != 0;
      return true;
    }
    // Other result types give no usable constant, so the comparison stays with the evaluator.
    default:
      return false;
  }
}

// bits has one bit per record that may match. exact means it holds exactly the matching records,
// not a superset.
struct Part {
  Bitmap bits;
  bool exact = false;
};

class Optimiser {
 public:
  Optimiser(WORKAREA* wa, dbf::TableState& state, uint32_t records, uint16_t area)
      : wa_(wa), state_(state), records_(records), area_(area) {}

  bool failed() const { return failed_; }
  int answered() const { return answered_; }

  bool Run(const std::vector<Node>& nodes, int index, Part& out) {
    const Node& node = nodes[index];
    // A bare operand, such as a logical field on its own, is not answered.
    if (node.opcode < expr::kFirstRowOpcode) return Everything(out);
    const expr::ExprRow& row = RowOf(node.opcode);
    if (row.optimizerClass == expr::kClassLogical) {
      // .NOT. complements only an exact answer: the complement of a superset would drop matching
      // records, so an inexact child gives every record.
      if (node.childCount == 1) {
        if (!Run(nodes, node.children[0], out)) return false;
        if (!out.exact) return Everything(out);
        Complement(out.bits);
        ClearTail(out.bits);
        return true;
      }
      if (IsAnd(node)) return Conjunction(nodes, index, out);
      Part right;
      // .OR.: the union of both sides, exact only if both are; right's bitmap is freed in every
      // case.
      if (!Run(nodes, node.children[0], out) || !Run(nodes, node.children[1], right)) {
        FreeBitmap(right.bits);
        return false;
      }
      OrInto(out.bits, right.bits);
      out.exact = out.exact && right.exact;
      FreeBitmap(right.bits);
      return true;
    }
    if (row.optimizerClass == expr::kClassConstant && node.childCount == 0) {
      // .T. and .F.: every record or none.
      if (!MakeBitmap(out.bits, records_)) return FailMemory();
      if (row.routine == expr::RoutineTrue) {
        Complement(out.bits);
        ClearTail(out.bits);
      }
      out.exact = true;
      return true;
    }
    if (row.optimizerClass == expr::kClassComparison) return Comparison(nodes, node, out);
    return Everything(out);
  }

 private:
  // Fail marks the run as failed; FailMemory also raises the allocation error.
  bool Fail() {
    failed_ = true;
    return false;
  }
  bool FailMemory() {
    RaiseError(kErrAllocation);
    return Fail();
  }

  // Part that no order answers: every record may match.
  bool Everything(Part& out) {
    // All bits for records 1 to records_ are set and the answer is marked inexact.
    if (!MakeBitmap(out.bits, records_)) return FailMemory();
    Complement(out.bits);
    ClearTail(out.bits);
    out.exact = false;
    return true;
  }

  void ClearTail(Bitmap& bits) {
    // Complement also sets the bits past the last record in the final byte, so they are cleared.
    // For 10 records, r starts at 11 and stops after 16 when the bitmap holds two bytes, since (17
    // - 1) / 8 is 2.
    for (uint32_t r = records_ + 1; (r - 1) / 8 < bits.size && r <= records_ + 8; ++r) ClearBit(bits, r);
  }

  // The order that answers for the node's expression, by preference.
  ntx::OrderState* OrderFor(const Node& node, char operandType) {
    auto fits = [&](ntx::OrderState* order) {
      return order != nullptr && IsKeyExpression(node, *order) &&
             KeysAreValues(wa_, state_, *order, operandType);
    };
    // Preference: the current order, then the order numbered by the task's evaluation order when
    // positive, then the first fitting order in list order.
    ntx::OrderState* current = ntx::CurrentOrder(state_);
    if (fits(current)) return current;
    int32_t preferred = wa_->task != nullptr ? wa_->task->evaluationOrder : 0;
    for (ntx::OrderState* o = ntx::FirstOrder(state_); o != nullptr; o = o->next) {
      if (preferred > 0 && o->number == preferred && fits(o)) return o;
    }
    for (ntx::OrderState* o = ntx::FirstOrder(state_); o != nullptr; o = o->next) {
      if (fits(o)) return o;
    }
    return nullptr;
  }

  static bool IsAnd(const Node& node) {
    if (node.opcode < expr::kFirstRowOpcode || node.childCount != 2) return false;
    const char* name = RowOf(node.opcode).name;
    return std::strcmp(name, ".AND.") == 0 || std::strcmp(name, "AND") == 0;
  }

  // The operands of a chain of .AND.s.
  static void Conjuncts(const std::vector<Node>& nodes, int index, std::vector<int>& out) {
    // Recurses through nested .AND.s, so (A .AND. B) .AND. C yields A, B, C from left to right.
    const Node& node = nodes[index];
    if (IsAnd(node)) {
      Conjuncts(nodes, node.children[0], out);
      Conjuncts(nodes, node.children[1], out);
    } else {
      out.push_back(index);
    }
  }

  // The order and the comparison that answer a comparison node, when one does.
  ntx::OrderState* Answerable(const std::vector<Node>& nodes, const Node& node,
                              query::Comparison* cmp) {
    if (node.opcode < expr::kFirstRowOpcode || node.childCount != 2) return nullptr;
    const expr::ExprRow& row = RowOf(node.opcode);
    // Only comparisons whose row name maps to a compare op can be answered.
    if (row.optimizerClass != expr::kClassComparison || !CompareOpOfName(row.name, &cmp->op)) {
      return nullptr;
    }
    // The row's first parameter type is the operand type that KeysAreValues checks.
    const char operandType = row.paramTypes[0];
    const Node& left = nodes[node.children[0]];
    const Node& right = nodes[node.children[1]];
    ntx::OrderState* order = nullptr;
    const Node* constantSide = nullptr;
    // The constant is tried on the right first (key on the left), then on the left; keyOnLeft
    // records which case matched.
    if (IsConstant(right) && (order = OrderFor(left, operandType)) != nullptr) {
      cmp->keyOnLeft = true;
      constantSide = &right;
    } else if (IsConstant(left) && (order = OrderFor(right, operandType)) != nullptr) {
      cmp->keyOnLeft = false;
      constantSide = &left;
    }
    // A constant that fails to evaluate leaves the comparison unanswered instead of failing the
    // query.
    if (order == nullptr || !EvaluateConstant(wa_, *constantSide, area_, &cmp->constant)) {
      return nullptr;
    }
    return order;
  }

  // Answers comparisons on one order with one walk.
  bool Walk(ntx::OrderState* order, const std::vector<query::Comparison>& comparisons, Part& out) {
    if (!MakeBitmap(out.bits, records_)) return FailMemory();
    WalkResult walked = WalkComparisons(wa_, *order, comparisons, out.bits);
    if (walked == WalkResult::kFailed) {
      FreeBitmap(out.bits);
      return Fail();
    }
    if (walked == WalkResult::kUnreadable) {
      // A key that does not read back as a value (an overflowing number)
      // leaves the comparisons to the evaluator.
      FreeBitmap(out.bits);
      return Everything(out);
    }
    out.exact = true;
    // Only comparisons answered by a completed walk count; an unreadable walk adds nothing.
    answered_ += static_cast<int>(comparisons.size());
    return true;
  }

  bool Comparison(const std::vector<Node>& nodes, const Node& node, Part& out) {
    query::Comparison cmp;
    ntx::OrderState* order = Answerable(nodes, node, &cmp);
    if (order == nullptr) return Everything(out);
    return Walk(order, {cmp}, out);
  }

  // .AND. chains: the comparisons each order answers are walked together,
  // so that a range costs one walk over the keys in it.
  bool Conjunction(const std::vector<Node>& nodes, int index, Part& out) {
    std::vector<int> operands;
    Conjuncts(nodes, index, operands);
    // Groups keep the order in which their orders are first met; unanswerable operands go to
    // others and run as subtrees.
    std::vector<std::pair<ntx::OrderState*, std::vector<query::Comparison>>> groups;
    std::vector<int> others;
    for (int operand : operands) {
      query::Comparison cmp;
      ntx::OrderState* order = Answerable(nodes, nodes[operand], &cmp);
      if (order == nullptr) {
        others.push_back(operand);
        continue;
      }
      auto group = std::find_if(groups.begin(), groups.end(),
                                [&](const auto& g) { return g.first == order; });
      if (group == groups.end()) {
        groups.push_back({order, {cmp}});
      } else {
        group->second.push_back(cmp);
      }
    }
    bool first = true;
    // The first part is taken over by out. Later parts are ANDed in and freed. The result stays
    // exact only if every part was; an inexact part still leaves a superset.
    auto combine = [&](Part& part) {
      if (first) {
        out = part;
        first = false;
      } else {
        AndInto(out.bits, part.bits);
        out.exact = out.exact && part.exact;
        FreeBitmap(part.bits);
      }
    };
    for (auto& group : groups) {
      Part part;
      if (!Walk(group.first, group.second, part)) {
        // Walk frees its own bitmap on failure, so only the bitmap built so far needs freeing.
        if (!first) FreeBitmap(out.bits);
        return false;
      }
      combine(part);
    }
    for (int operand : others) {
      Part part;
      if (!Run(nodes, operand, part)) {
        if (!first) FreeBitmap(out.bits);
        return false;
      }
      combine(part);
    }
    return true;
  }

  WORKAREA* wa_;
  dbf::TableState& state_;
  // The record count each bitmap is made for.
  uint32_t records_;
  // The condition's area, written into each constant's evaluation block.
  uint16_t area_;
  bool failed_ = false;
  // Comparisons answered by order walks so far.
  int answered_ = 0;
};

}  // namespace

bool Optimise(WORKAREA* wa, dbf::TableState& state, const expr::CompiledExpr* condition,
              uint32_t records, Optimised* result) {
  *result = Optimised{};
  std::vector<Node> nodes;
  int root = -1;
  // A missing condition, or code that forms no tree, leaves the result unoptimised and is no
  // error.
  if (condition == nullptr || !BuildTree(CodeOf(condition), nodes, &root)) return true;
  Optimiser optimiser(wa, state, records, expr::CompiledArea(condition));
  Part part;
  if (!optimiser.Run(nodes, root, part)) {
    FreeBitmap(part.bits);
    return false;
  }
  // With no comparison answered the bitmap would be all set, so it is dropped and the level stays
  // kNotOptimised.
  if (optimiser.answered() == 0) {
    FreeBitmap(part.bits);
    return true;
  }
  result->level = part.exact ? kFullyOptimised : kPartlyOptimised;
  // The bitmap now belongs to the caller.
  result->bits = part.bits;
  return true;
}

}  // namespace qrd::query
