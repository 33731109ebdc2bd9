// uart_tx.v - a UART transmitter: 8 data bits, no parity, one stop bit.
`timescale 1ns / 1ps
`default_nettype none

module uart_tx #(
    parameter integer CLKS_PER_BIT = 868  // 100 MHz / 115200 baud
) (
    input  wire       clk,
    input  wire       rst,
    input  wire       start,
    input  wire [7:0] data,
    output reg        tx,
    output wire       busy
);

    /* The states of the transmitter; the data bits are sent from the
       least significant one up. */
    localparam [1:0] IDLE = 2'd0, START = 2'd1, BITS = 2'd2, STOP = 2'd3;

    reg [1:0]  state;
    reg [15:0] count;
    reg [2:0]  index;
    reg [7:0]  shift;

    assign busy = (state != IDLE);

    always @(posedge clk) begin
        if (rst) begin
            state <= IDLE;
            tx    <= 1'b1;
        end else begin
            case (state)
                IDLE: if (start) begin
                    shift <= data;
                    state <= START;
                    count <= 0;
                end
                START: begin
                    tx <= 1'b0;
                    if (count == CLKS_PER_BIT - 1) begin
                        count <= 0;
                        index <= 0;
                        state <= BITS;
                    end else count <= count + 1;
                end
                BITS: begin
                    tx <= shift[index];
                    if (count == CLKS_PER_BIT - 1) begin
                        count <= 0;
                        if (index == 3'd7) state <= STOP;
                        else index <= index + 1;
                    end else count <= count + 1;
                end
                default: begin
                    tx <= 1'b1;
                    if (count == CLKS_PER_BIT - 1) state <= IDLE;
                    else count <= count + 1;
                end
            endcase
        end
    end

    initial $display("uart_tx: %0d clocks per bit", CLKS_PER_BIT);
endmodule
