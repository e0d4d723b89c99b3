// A program that uses an installed Lumivex: the line scanner and the control.
// Exits 0 when both coloured a line as the library promises.
#include <cstdio>
#include <vector>

#include "control/lumivex.h"
#include "scanner/lex.h"

int main() {
  Lex::LexAnalyser record;
  std::vector<Lex::ints> spans;
  record.Syntax(u"while (x >= 10) write(x);", spans);
  const bool scanned = !spans.empty() && spans.front().kind == Lex::LT_KEYWORD && spans.front().length == 5;

  Ondrel::Lumivex box;
  box.Text(u"int x;");
  box.ProcessAllLines();
  const bool coloured = box.Model().ColorAt(0) == Forms::Color::Blue && box.Model().ColorAt(4) == Forms::Color::Black;

  std::printf("%zu spans; keyword %s\n", spans.size(), coloured ? "blue" : "not blue");
  return scanned && coloured ? 0 : 1;
}
