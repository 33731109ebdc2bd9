/* JSON-RPC 2.0 at the message boundary: a body read as a request, a
 * notification or a response, or refused with the error the protocol
 * names; and the messages the server writes. */
#ifndef GENSYN_HOST_LSP_MESSAGE_H
#define GENSYN_HOST_LSP_MESSAGE_H

#include <string>

#include <nlohmann/json.hpp>

using Json = nlohmann::json;

/* The protocol's error codes. */
enum {
    RPC_PARSE_ERROR = -32700,
    RPC_INVALID_REQUEST = -32600,
    RPC_METHOD_NOT_FOUND = -32601,
    RPC_INVALID_PARAMS = -32602,
    RPC_INTERNAL_ERROR = -32603,
    RPC_SERVER_NOT_INITIALIZED = -32002,
    RPC_REQUEST_FAILED = -32803,
};

enum MessageKind {
    MESSAGE_REQUEST,
    MESSAGE_NOTIFICATION,
    MESSAGE_RESPONSE, /* to a request of the server's */
    MESSAGE_REFUSED,  /* *error says why; id is null unless it could be read */
};

struct Message {
    int kind;
    Json id; /* null for a notification */
    std::string method;
    Json params; /* null when absent */
    Json result; /* of a response */
};

struct RpcError {
    int code;
    std::string text;
};

/* Reads one body; never throws. */
void ReadMessage(const std::string &body, Message *message, RpcError *error);

std::string ResultMessage(const Json &id, const Json &result);
std::string ErrorMessage(const Json &id, const RpcError &error);
std::string NotificationMessage(const char *method, const Json &params);
std::string RequestMessage(const Json &id, const char *method, const Json &params);

#endif
