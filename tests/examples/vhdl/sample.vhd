-- debounce.vhd: a push button, debounced and turned into a one-clock pulse.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;

entity debounce is
  generic (
    STABLE_CLOCKS : positive := 500_000  -- 5 ms at 100 MHz
  );
  port (
    clk    : in  std_logic;
    rst    : in  std_logic;
    button : in  std_logic;
    pulse  : out std_logic
  );
end entity debounce;

architecture rtl of debounce is
  signal sync    : std_logic_vector(1 downto 0) := (others => '0');
  signal count   : natural range 0 to STABLE_CLOCKS := 0;
  signal stable  : std_logic := '0';
  signal last    : std_logic := '0';
begin

  /* Two flip-flops bring the button into the clock domain; the counter
     then waits until it has stayed the same long enough. */
  filter : process (clk) is
  begin
    if rising_edge(clk) then
      if rst = '1' then
        sync   <= (others => '0');
        count  <= 0;
        stable <= '0';
      else
        sync <= sync(0) & button;
        if sync(1) /= stable then
          if count = STABLE_CLOCKS then
            stable <= sync(1);
            count  <= 0;
          else
            count <= count + 1;
          end if;
        else
          count <= 0;
        end if;
      end if;
    end if;
  end process filter;

  edge : process (clk) is
  begin
    if clk'event and clk = '1' then
      last <= stable;
    end if;
  end process edge;

  pulse <= stable and not last;

  assert STABLE_CLOCKS > 1
    report "debounce: STABLE_CLOCKS must exceed 1" severity failure;
end architecture rtl;
