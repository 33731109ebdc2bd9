/* The message boundary: parse errors and malformed messages end here, as
 * the error the protocol names, and never reach a method. */
#include "lsp/message.h"

// Turns a body into a classified message, and writes results, errors, notifications and requests
// as JSON text. ReadMessage resets the id, method, params and result, parses, and checks the
// members in turn; the first check that fails goes through Refuse, which leaves the id as read so
// far. The writers build an object and pass it to Dump, where it becomes text.
static void Refuse(Message *message, RpcError *error, int code, const char *text)
{
    message->kind = MESSAGE_REFUSED;
    error->code = code;
    error->text = text;
}

static int IsId(const Json &id) { return id.is_string() || id.is_number_integer() || id.is_number_unsigned(); }

void ReadMessage(const std::string &body, Message *message, RpcError *error)
{
    message->id = nullptr;
    message->method.clear();
    message->params = nullptr;
    message->result = nullptr;
    // With exceptions turned off, a syntax error gives a discarded value instead of throwing.
    Json value = Json::parse(body, nullptr, false);
    if (value.is_discarded())
        return Refuse(message, error, RPC_PARSE_ERROR, "the message is not JSON");
    if (!value.is_object())
        return Refuse(message, error, RPC_INVALID_REQUEST, "a message must be a JSON object");
    // The id is taken before jsonrpc is checked, so that a later refusal can carry it back to the
    // client.
    auto id = value.find("id");
    if (id != value.end() && IsId(*id))
        message->id = *id;
    auto version = value.find("jsonrpc");
    // A version of another type, such as the number 2.0, compares unequal and is refused the same
    // way.
    if (version == value.end() || *version != "2.0")
        return Refuse(message, error, RPC_INVALID_REQUEST, "jsonrpc must be \"2.0\"");
    if (id != value.end() && !IsId(*id) && !id->is_null())
        return Refuse(message, error, RPC_INVALID_REQUEST, "id must be a number or a string");
    auto method = value.find("method");
    if (method == value.end()) {
        // Without a method only a response is left, and that needs a usable id and a result or an
        // error.
        if (id == value.end() || !IsId(*id) ||
            (value.find("result") == value.end() && value.find("error") == value.end()))
            return Refuse(message, error, RPC_INVALID_REQUEST, "a message without a method");
        message->kind = MESSAGE_RESPONSE;
        auto result = value.find("result");
        // For an error response the result stays null; the error itself is not kept.
        if (result != value.end())
            message->result = *result;
        return;
    }
    if (!method->is_string())
        return Refuse(message, error, RPC_INVALID_REQUEST, "method must be a string");
    message->method = method->get<std::string>();
    auto params = value.find("params");
    /* null is what some clients send for "no params" (exit, shutdown). */
    if (params != value.end() && !params->is_null()) {
        if (!params->is_object() && !params->is_array())
            return Refuse(message, error, RPC_INVALID_REQUEST,
                          "params must be an object or an array");
        message->params = std::move(*params);
    }
    // The presence of the member decides, not its value: an id of null still makes a request,
    // answered with a null id.
    message->kind = id == value.end() ? MESSAGE_NOTIFICATION : MESSAGE_REQUEST;
}

/* Invalid UTF-8 (from a document the client sent, cut by the tool) is
 * written as U+FFFD rather than failing the whole message. */
static std::string Dump(const Json &message)
{
    return message.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string ResultMessage(const Json &id, const Json &result)
{
    // RawResultMessage replaces the null at the end of this text, so no key that sorts after
    // "result" may be added here.
    return Dump(Json{{"jsonrpc", "2.0"}, {"id", id}, {"result", result}});
}

std::string ErrorMessage(const Json &id, const RpcError &error)
{
    return Dump(Json{{"jsonrpc", "2.0"},
                     {"id", id},
                     {"error", {{"code", error.code}, {"message", error.text}}}});
}

std::string NotificationMessage(const char *method, const Json &params)
{
    return Dump(Json{{"jsonrpc", "2.0"}, {"method", method}, {"params", params}});
}

std::string RequestMessage(const Json &id, const char *method, const Json &params)
{
    return Dump(Json{{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}});
}
