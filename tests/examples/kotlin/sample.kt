/*
 * Shapes.kt - a few shapes, their areas, and a report sorted by area.
 */
package example.shapes

import kotlin.math.PI
import kotlin.math.sqrt

/** A closed figure in the plane. */
sealed interface Shape {
    val area: Double
}

data class Circle(val radius: Double) : Shape {
    override val area get() = PI * radius * radius
}

data class Triangle(val a: Double, val b: Double, val c: Double) : Shape {
    init {
        require(a + b > c && a + c > b && b + c > a) { "not a triangle" }
    }

    // Heron's formula.
    override val area: Double
        get() {
            val s = (a + b + c) / 2
            return sqrt(s * (s - a) * (s - b) * (s - c))
        }
}

object Square {
    operator fun invoke(side: Double): Shape = object : Shape {
        override val area = side * side
    }
}

fun describe(shape: Shape): String = when (shape) {
    is Circle -> "circle of radius ${shape.radius}"
    is Triangle -> "triangle"
    else -> "shape"
}

fun main() {
    val shapes = listOf(Circle(1.0), Triangle(3.0, 4.0, 5.0), Square(2.0))
    for (shape in shapes.sortedBy { it.area }) {
        println("%-24s %8.3f".format(describe(shape), shape.area))
    }
    var total = 0.0
    shapes.forEach { total += it.area }
    val largest: Shape? = shapes.maxByOrNull { it.area }
    if (largest != null && total > 0) println("largest: ${describe(largest)}")
    val unit = 'm'
    println("units: $unit, sure: ${true}")
}
