//! A tiny stack-based calculator: reads tokens in reverse Polish notation.

use std::collections::HashMap;
use std::fmt;

/// The errors that evaluation can report.
#[derive(Debug, PartialEq)]
pub enum CalcError {
    Underflow,
    Unknown(String),
}

impl fmt::Display for CalcError {
    fn fmt(&self, f: &mut fmt::Formatter) -> fmt::Result {
        match self {
            CalcError::Underflow => write!(f, "stack underflow"),
            CalcError::Unknown(t) => write!(f, "unknown token {}", t),
        }
    }
}

/* Each operator pops two values and pushes one; the table is built once
   per call, which is cheap next to the parsing. */
pub fn eval(input: &str) -> Result<f64, CalcError> {
    let mut ops: HashMap<&str, fn(f64, f64) -> f64> = HashMap::new();
    ops.insert("+", |a, b| a + b);
    ops.insert("-", |a, b| a - b);
    ops.insert("*", |a, b| a * b);
    let mut stack: Vec<f64> = Vec::new();
    for token in input.split_whitespace() {
        if let Some(op) = ops.get(token) {
            let b = stack.pop().ok_or(CalcError::Underflow)?;
            let a = stack.pop().ok_or(CalcError::Underflow)?;
            stack.push(op(a, b));
        } else if let Ok(n) = token.parse::<f64>() {
            stack.push(n);
        } else {
            return Err(CalcError::Unknown(token.to_string()));
        }
    }
    stack.pop().ok_or(CalcError::Underflow)
}

fn main() {
    let line = "3 4 + 2 *";
    match eval(line) {
        Ok(v) => println!("{} = {}", line, v),
        Err(e) => eprintln!("error: {}", e),
    }
    let mut depth: usize = 0;
    while depth < 3 {
        depth += 1;
        if depth == 2 {
            continue;
        }
        println!("depth {}", depth);
    }
}
