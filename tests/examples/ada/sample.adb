--  Bounded_Stack: a stack of integers with a fixed capacity, and a small
--  test of it.
with Ada.Text_IO; use Ada.Text_IO;

procedure Bounded_Stack is

   Capacity : constant := 8;

   type Index is range 0 .. Capacity;
   type Element_Array is array (Index range 1 .. Capacity) of Integer;

   type Stack is record
      Top   : Index := 0;
      Items : Element_Array := (others => 0);
   end record;

   Overflow, Underflow : exception;

   procedure Push (S : in out Stack; X : Integer) is
   begin
      if S.Top = Capacity then
         raise Overflow;
      end if;
      S.Top := S.Top + 1;
      S.Items (S.Top) := X;
   end Push;

   function Pop (S : in out Stack) return Integer is
      X : Integer;
   begin
      if S.Top = 0 then
         raise Underflow;
      end if;
      X := S.Items (S.Top);
      S.Top := S.Top - 1;
      return X;
   end Pop;

   S   : Stack;
   Sum : Natural := 0;
begin
   for I in 1 .. 5 loop
      Push (S, I * I);
   end loop;
   while S.Top > 0 loop
      Sum := Sum + Pop (S);
   end loop;
   Put_Line ("Sum of squares:" & Natural'Image (Sum));
   Put_Line (Boolean'Image (Sum = 55));
exception
   when Overflow | Underflow =>
      Put_Line ("stack misuse");
end Bounded_Stack;
