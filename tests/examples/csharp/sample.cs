// TemperatureLog.cs - readings of a sensor, with a rolling average.
using System;
using System.Collections.Generic;
using System.Linq;

#nullable enable

namespace Sensors
{
    /// <summary>One reading: when it was taken and the value in Celsius.</summary>
    public readonly record struct Reading(DateTime Taken, double Celsius);

    public sealed class TemperatureLog
    {
        private readonly Queue<Reading> _window = new();
        private readonly int _size;

        public TemperatureLog(int size)
        {
            if (size <= 0)
                throw new ArgumentOutOfRangeException(nameof(size));
            _size = size;
        }

        public int Count => _window.Count;

        /* The window keeps the last _size readings; older ones fall out
           as new ones come in. */
        public void Add(Reading reading)
        {
            _window.Enqueue(reading);
            while (_window.Count > _size)
                _window.Dequeue();
        }

        public double? Average
        {
            get
            {
                if (_window.Count == 0) return null;
                return _window.Average(r => r.Celsius);
            }
        }

#if DEBUG
        public override string ToString() => $"{Count} readings, average {Average:F1}";
#endif
    }

    internal static class Program
    {
        private static void Main(string[] args)
        {
            var log = new TemperatureLog(3);
            foreach (var value in new[] { 20.5, 21.0, 22.5, 19.0 })
                log.Add(new Reading(DateTime.UtcNow, value));
            Console.WriteLine(log.Average is double a ? $"avg {a}" : "no data");
            char unit = 'C';
            bool warm = log.Average > 20 && unit == 'C';
            Console.WriteLine(warm ? "warm" : "cool");
        }
    }
}
