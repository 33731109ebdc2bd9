/*
 * Expr.scala - arithmetic expressions, simplified and evaluated.
 */
package example.expr

import scala.util.{Try, Success, Failure}

/** An expression over named variables. */
enum Expr:
  case Num(value: Double)
  case Var(name: String)
  case Add(left: Expr, right: Expr)
  case Mul(left: Expr, right: Expr)

object Expr:
  // Constant folding, and the identities 0 + x = x, 1 * x = x, 0 * x = 0.
  def simplify(e: Expr): Expr = e match
    case Add(Num(0), x)      => simplify(x)
    case Add(x, Num(0))      => simplify(x)
    case Mul(Num(1), x)      => simplify(x)
    case Mul(Num(0), _)      => Num(0)
    case Add(Num(a), Num(b)) => Num(a + b)
    case Mul(Num(a), Num(b)) => Num(a * b)
    case Add(a, b)           => Add(simplify(a), simplify(b))
    case Mul(a, b)           => Mul(simplify(a), simplify(b))
    case other               => other

  def eval(e: Expr)(using env: Map[String, Double]): Double = e match
    case Num(v)    => v
    case Var(n)    => env.getOrElse(n, throw new NoSuchElementException(n))
    case Add(a, b) => eval(a) + eval(b)
    case Mul(a, b) => eval(a) * eval(b)

@main def run(): Unit =
  import Expr.*
  given Map[String, Double] = Map("x" -> 3.0)
  val e = Add(Mul(Num(1), Var("x")), Num(0))
  println(s"simplified: ${simplify(e)}")
  Try(eval(Add(e, Var("y")))) match
    case Success(v) => println(v)
    case Failure(err) => println(s"unknown variable: ${err.getMessage}")
  for i <- 1 to 3 if i != 2 do println(eval(Mul(Var("x"), Num(i))))
  val done: Boolean = true
  if done then println("done") else ()
