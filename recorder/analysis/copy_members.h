// Gives chosen members of a settings block the values of another block of the same type: the
// engine resets parts of its blocks to their initialisers and keeps the rest.
#pragma once

namespace wv::analysis {

template <class Block, class... Members>
void CopyMembers(Block& target, const Block& source, Members... members) {
  ((target.*members = source.*members), ...);
}

}  // namespace wv::analysis
