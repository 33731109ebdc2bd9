(* queue.ml - a purely functional queue made of two lists.

   Elements are pushed on the back list and popped from the front list;
   when the front runs out, the back is reversed into it. *)

type 'a t = { front : 'a list; back : 'a list }

exception Empty

let empty = { front = []; back = [] }

let is_empty q = q.front = [] && q.back = []

let push x q = { q with back = x :: q.back }

(* Amortised O(1): each element is reversed at most once. *)
let rec pop q =
  match q.front, q.back with
  | [], [] -> raise Empty
  | [], back -> pop { front = List.rev back; back = [] }
  | x :: front, back -> (x, { front; back })

let of_list l = List.fold_left (fun q x -> push x q) empty l

let to_list q =
  let rec go acc q =
    if is_empty q then List.rev acc
    else
      let x, q = pop q in
      go (x :: acc) q
  in
  go [] q

module Int_queue = struct
  type nonrec t = int t
  let sum q = List.fold_left ( + ) 0 (to_list q)
end

let () =
  let q = of_list [ 1; 2; 3 ] |> push 4 in
  let x, rest = pop q in
  Printf.printf "popped %d, left %s\n" x
    (String.concat " " (List.map string_of_int (to_list rest)));
  for i = 1 to 2 do
    Printf.printf "sum %d: %d\n" i (Int_queue.sum rest)
  done;
  try ignore (pop empty) with Empty -> print_endline "empty queue"
