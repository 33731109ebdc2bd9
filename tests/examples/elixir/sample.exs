# stack.exs - a stack held by a process, with a client API.

defmodule Stack do
  @moduledoc """
  A stack of terms kept by a GenServer. Pushing never fails; popping an
  empty stack returns :error instead of crashing the server.
  """
  use GenServer

  # Client API

  def start_link(items \\ []) when is_list(items) do
    GenServer.start_link(__MODULE__, items)
  end

  def push(pid, item), do: GenServer.cast(pid, {:push, item})

  def pop(pid), do: GenServer.call(pid, :pop)

  # Server callbacks

  @impl true
  def init(items), do: {:ok, items}

  @impl true
  def handle_call(:pop, _from, [top | rest]), do: {:reply, {:ok, top}, rest}
  def handle_call(:pop, _from, []), do: {:reply, :error, []}

  @impl true
  def handle_cast({:push, item}, items), do: {:noreply, [item | items]}
end

{:ok, pid} = Stack.start_link([1])
Stack.push(pid, 2)

for _ <- 1..3 do
  case Stack.pop(pid) do
    {:ok, item} -> IO.puts("popped #{item}")
    :error -> IO.puts("empty")
  end
end

result = if Process.alive?(pid), do: "alive", else: nil
IO.inspect(result, label: "server")
