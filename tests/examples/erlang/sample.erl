%% counter.erl - a counter process with increment, read and stop.
-module(counter).
-export([start/0, increment/1, value/1, stop/1]).

-record(state, {count = 0 :: non_neg_integer(), calls = 0 :: non_neg_integer()}).

%% The API: each call sends a message and, where it needs an answer,
%% waits for it with a timeout.
start() ->
    spawn(fun() -> loop(#state{}) end).

increment(Pid) ->
    Pid ! {increment, 1},
    ok.

value(Pid) ->
    Pid ! {value, self()},
    receive
        {counter, N} -> {ok, N}
    after 1000 ->
        {error, timeout}
    end.

stop(Pid) ->
    Pid ! stop,
    ok.

loop(State = #state{count = C, calls = K}) ->
    receive
        {increment, By} when is_integer(By), By > 0 ->
            loop(State#state{count = C + By, calls = K + 1});
        {value, From} ->
            From ! {counter, C},
            loop(State#state{calls = K + 1});
        stop ->
            io:format("counter stopped after ~p calls~n", [K]);
        Other ->
            io:format("unknown message: ~p~n", [Other]),
            loop(State)
    end.

%% The quote of a character literal opens no string.
is_quote(C) -> C =:= $" orelse C =:= $' orelse C =:= 16#22.
