/*
 * Gives the single process-wide state, built thread-safely on first use.
 */
#include "ProcessState.h"

namespace standin {

ProcessState& processState() {
  static ProcessState state;
  return state;
}

}  // namespace standin
