// The positions of the clients a run hands the library: one bit for each client of the
// file, so a run keeps them in little memory whatever the file's length.
#ifndef XFERT2_CLIENT_POSITIONS_H
#define XFERT2_CLIENT_POSITIONS_H

#include <cstddef>
#include <vector>

namespace xfert2 {

class ClientPositions {
 public:
  // Every position from 1 to total is handed over.
  void Reset(int total);
  // Leaves the client at position out (a position already out stays out).
  void Drop(int position);
  bool Has(int position) const {
    return position >= 1 && position <= Total() && m_bits[static_cast<size_t>(position - 1)];
  }
  int Total() const { return static_cast<int>(m_bits.size()); }
  int Count() const { return m_count; }  // positions handed over
  // The position of the n-th client handed over (n from 0), 0 when there is none. Asked
  // in order, each call takes the next position from where the last one stopped.
  int Nth(int n) const;

 private:
  std::vector<bool> m_bits;  // position - 1 -> handed over
  int m_count = 0;
  mutable int m_lastN = -1;        // the n of the last Nth answered, -1 for none
  mutable int m_lastPosition = 0;  // its answer
};

}  // namespace xfert2

#endif  // XFERT2_CLIENT_POSITIONS_H
