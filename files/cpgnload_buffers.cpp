// The PGN loader's variation buffers: the movetext cut into one buffer for the main line and one
// for every variation, each variation's place marked by its game-line key.
#include "files/cpgnload.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/cgameline.h"
#include "shared/text.h"

namespace tav {

std::string cpgnload::buffer_key(int32_t n) {
  if (n == 1) return "MAIN";
  return four_digit_key(n);
}

// One pass over the text with a stack of open variations. The buffers and their keys are those of
// cutting the outermost variations of each buffer from left to right, buffer after buffer: the
// keys follow the tree of variations level by level. A "(" without its ")" leaves the text from it
// on as it is.
int32_t cpgnload::build_gameline_buffers(const std::string& s, std::vector<std::string>& buffers) {
  struct variation_node {
    std::vector<std::string_view> parts;  // the texts around the variations, parts = children + 1
    std::vector<int32_t> children;
    size_t open = 0;
    int32_t depth = 0;
  };
  buffers.clear();
  const std::string_view text(s);
  // Without a "(" the text is the main line's alone.
  if (text.find('(') == std::string_view::npos) {
    buffers.emplace_back(TrimView(text));
    return 0;
  }
  std::vector<variation_node> nodes(1);
  std::vector<int32_t> stack{0};
  size_t seg = 0;
  bool brace = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '{') {
      brace = true;
    } else if (c == '}') {
      brace = false;
    } else if (!brace && c == '(') {
      const int32_t parent = stack.back();
      nodes[static_cast<size_t>(parent)].parts.push_back(text.substr(seg, i - seg));
      variation_node node;
      node.open = i;
      node.depth = nodes[static_cast<size_t>(parent)].depth + 1;
      nodes.push_back(std::move(node));
      stack.push_back(static_cast<int32_t>(nodes.size()) - 1);
      seg = i + 1;
    } else if (!brace && c == ')' && stack.size() > 1) {
      const int32_t id = stack.back();
      nodes[static_cast<size_t>(id)].parts.push_back(text.substr(seg, i - seg));
      stack.pop_back();
      nodes[static_cast<size_t>(stack.back())].children.push_back(id);
      seg = i + 1;
    }
  }
  if (stack.size() > 1) {
    // The first "(" left open keeps its place in the main line's text with all that follows it;
    // every variation opened after it lies inside it.
    const auto open = static_cast<size_t>(stack[1]);
    std::string_view& last = nodes[0].parts.back();
    last = text.substr(static_cast<size_t>(last.data() - text.data()));
    nodes.resize(open);
  } else {
    nodes[0].parts.push_back(text.substr(seg));
  }

  if (static_cast<int64_t>(nodes.size()) - 1 > kMaxVariations) return 1;
  for (const variation_node& node : nodes)
    if (node.depth > kMaxDepth) return 1;

  // Buffer numbers level by level, children left to right.
  std::vector<int32_t> order{0};
  std::vector<int32_t> number(nodes.size(), 0);
  for (size_t k = 0; k < order.size(); ++k) {
    number[static_cast<size_t>(order[k])] = static_cast<int32_t>(k) + 1;
    for (int32_t child : nodes[static_cast<size_t>(order[k])].children) order.push_back(child);
  }
  buffers.reserve(order.size());
  for (int32_t id : order) {
    const variation_node& node = nodes[static_cast<size_t>(id)];
    std::string b(TrimView(node.parts[0]));
    for (size_t j = 0; j < node.children.size(); ++j) {
      b += " $[";
      b += buffer_key(number[static_cast<size_t>(node.children[j])]);
      b += "]$ ";
      b += TrimView(node.parts[j + 1]);
    }
    TrimInPlace(b);
    buffers.push_back(std::move(b));
  }
  return 0;
}

}  // namespace tav
