/*
 * Moves one header-plus-payload datagram per call over a sequenced-packet Unix socket, and can
 * pass one file descriptor along as SCM_RIGHTS ancillary data. Send gathers the header and payload
 * from two buffers. Receive scatters into the message's header and its reusable payload buffer,
 * then picks out any passed descriptor. SizeBuffers raises both socket buffers so the largest
 * message fits in one datagram.
 */
#include "platform/kernel/kernel_link.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ks::link {

bool Send(int fd, const Header& header, const void* payload, std::size_t bytes, int passFd) {
  iovec parts[2] = {{const_cast<Header*>(&header), sizeof header}, {const_cast<void*>(payload), bytes}};
  msghdr message{};
  message.msg_iov = parts;
  // With no payload only the header part is sent, so no zero-length second part goes out.
  message.msg_iovlen = bytes ? 2 : 1;
  // Room for exactly one int descriptor, aligned so the control header can be written in place.
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  if (passFd >= 0) {
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* slot = CMSG_FIRSTHDR(&message);
    slot->cmsg_level = SOL_SOCKET;
    slot->cmsg_type = SCM_RIGHTS;
    slot->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(slot), &passFd, sizeof passFd);
  }
  for (;;) {
    ssize_t sent = sendmsg(fd, &message, MSG_NOSIGNAL);
    // Success only when the whole header and payload went out; an interrupted send is retried, and
    // any other error ends the call.
    if (sent >= 0) return static_cast<std::size_t>(sent) == sizeof header + bytes;
    if (errno != EINTR) return false;
  }
}

bool Receive(int fd, Message* received, int* receivedFd) {
  if (receivedFd) *receivedFd = -1;
  // The buffer is made once at full size and reused by later calls on the same Message.
  if (!received->buffer) received->buffer = std::make_unique_for_overwrite<unsigned char[]>(kMaxPayload);
  received->bytes = 0;
  Header* header = &received->header;
  iovec parts[2] = {{header, sizeof *header}, {received->buffer.get(), kMaxPayload}};
  msghdr message{};
  message.msg_iov = parts;
  message.msg_iovlen = 2;
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  ssize_t got;
  do {
    got = recvmsg(fd, &message, MSG_CMSG_CLOEXEC);
  } while (got < 0 && errno == EINTR);
  // A passed descriptor is closed when the caller gave no slot for it, so it does not stay open
  // unseen.
  for (cmsghdr* slot = CMSG_FIRSTHDR(&message); slot; slot = CMSG_NXTHDR(&message, slot))
    if (slot->cmsg_level == SOL_SOCKET && slot->cmsg_type == SCM_RIGHTS) {
      int passed = -1;
      std::memcpy(&passed, CMSG_DATA(slot), sizeof passed);
      if (receivedFd)
        *receivedFd = passed;
      else
        close(passed);
    }
  // A datagram shorter than the header, or one cut off for exceeding header plus kMaxPayload, is
  // rejected; a descriptor found above has already been handed out by then.
  if (got < static_cast<ssize_t>(sizeof *header) || (message.msg_flags & MSG_TRUNC)) return false;
  received->bytes = static_cast<std::size_t>(got) - sizeof *header;
  return true;
}

void SizeBuffers(int fd) {
  // Twice the largest payload, which leaves room for the header of a maximal message.
  int bytes = static_cast<int>(kMaxPayload * 2);
  setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes);
  setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
}

}  // namespace ks::link
