// The messages between programs and the shared kernel host. Each is one datagram of a
// sequenced-packet Unix socket: a fixed header, then the payload its operation carries.
// A program holds two connections: calls (it sends a call and waits for the reply) and
// completions (the host sends the completions of pended requests; the program's reader
// thread takes them).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ks::link {

enum Op : std::uint32_t {
  kHello = 1,    // flags bit 0: a 32-bit program; carries the completion socket
  kList,         // payload: the interface class GUID; reply: links separated by NUL
  kDescribe,     // payload: a link (UTF-16); reply: the description
  kCreate,       // payload: a link; reply: handle
  kControl,      // handle, request, code, lengths, flags bit 0 overlapped; payload: input
  kCancel,       // handle
  kClose,        // handle
  kBatch,        // handle, inLength: the count; payload: per request a BatchEntry, then its input
  kReply = 100,  // status, information, handle; payload: output
  kPending,      // the request pends: its completion follows on the completion socket
  kCompletion,   // request, status, information; payload: output
};

struct Header {
  std::uint32_t op = 0;
  std::uint32_t handle = 0;
  std::uint64_t request = 0;
  std::uint32_t code = 0;
  std::uint32_t inLength = 0;
  std::uint32_t outLength = 0;
  std::uint32_t flags = 0;
  std::int32_t status = 0;
  std::uint32_t reserved = 0;
  std::uint64_t information = 0;
};

// One request of a batch and, in the reply, its outcome followed by min(bytes, outLength)
// bytes of its output.
struct BatchEntry {
  std::uint32_t code = 0;
  std::uint32_t inLength = 0;
  std::uint32_t outLength = 0;
  std::uint32_t succeeded = 0;
  std::uint32_t error = 0;
  std::uint32_t bytes = 0;
};

// Largest payload: the largest system buffer a request may carry, with room to spare.
constexpr std::size_t kMaxPayload = 256 * 1024;

// Sends one message (and a descriptor, when passFd >= 0). FALSE when the peer is gone.
bool Send(int fd, const Header& header, const void* payload, std::size_t bytes, int passFd = -1);
// A received message: the header and `bytes` of payload at the start of `buffer` (kept at
// its full size between messages). The buffer is not cleared: only the bytes received are read,
// and a fresh one touches no more pages than its messages fill.
struct Message {
  Header header;
  std::unique_ptr<unsigned char[]> buffer;  // kMaxPayload bytes, made by the first Receive
  std::size_t bytes = 0;
  const unsigned char* data() const { return buffer.get(); }
};
// Receives one message. FALSE when the peer is gone (or the message is malformed). A
// received descriptor lands in *receivedFd (else -1).
bool Receive(int fd, Message* message, int* receivedFd = nullptr);
// Sizes both socket buffers for the largest message.
void SizeBuffers(int fd);

}  // namespace ks::link
