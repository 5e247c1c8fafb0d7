// Which pixels of a picture its background reaches: a fill from every pixel of the picture's edge
// over the pixels `passes(x, y)` lets through, from each to the four beside it.
#pragma once

#include <QPoint>
#include <vector>

template <class Passes>
std::vector<char> ReachedFromEdge(int w, int h, Passes passes) {
  std::vector<char> reached(static_cast<size_t>(w * h), 0);
  std::vector<QPoint> todo;
  for (int x = 0; x < w; ++x) todo.insert(todo.end(), {QPoint(x, 0), QPoint(x, h - 1)});
  for (int y = 0; y < h; ++y) todo.insert(todo.end(), {QPoint(0, y), QPoint(w - 1, y)});
  while (!todo.empty()) {
    const QPoint q = todo.back();
    todo.pop_back();
    if (q.x() < 0 || q.y() < 0 || q.x() >= w || q.y() >= h) continue;
    char& seen = reached[static_cast<size_t>(q.y() * w + q.x())];
    if (seen || !passes(q.x(), q.y())) continue;
    seen = 1;
    todo.insert(todo.end(),
                {q + QPoint(1, 0), q - QPoint(1, 0), q + QPoint(0, 1), q - QPoint(0, 1)});
  }
  return reached;
}
