#!/usr/bin/env ruby
# frozen_string_literal: true

# todo.rb - a to-do list kept in a plain text file, one task a line.

require 'optparse'

=begin
Each line is "[x] text" for a task that is done and "[ ] text" for one that
is not; the file is rewritten whole after every change.
=end

class TodoList
  include Enumerable
  attr_reader :path

  Task = Struct.new(:text, :done)

  def initialize(path)
    @path = path
    @tasks = File.exist?(path) ? File.readlines(path, chomp: true).map { |l| parse(l) } : []
  end

  def each(&block)
    @tasks.each(&block)
  end

  def add(text)
    raise ArgumentError, 'empty task' if text.strip.empty?
    @tasks << Task.new(text, false)
    save
  end

  def finish(number)
    task = @tasks[number - 1] or return false
    task.done = true
    save
    true
  end

  private

  def parse(line)
    Task.new(line[4..], line.start_with?('[x]'))
  end

  def save
    File.write(path, @tasks.map { |t| "[#{t.done ? 'x' : ' '}] #{t.text}" }.join("\n"))
  end
end

list = TodoList.new(ENV.fetch('TODO_FILE', 'todo.txt'))
case ARGV.shift
when 'add' then list.add(ARGV.join(' '))
when 'done' then puts 'no such task' unless list.finish(ARGV.first.to_i)
else
  list.each_with_index { |t, i| puts format('%3d %s %s', i + 1, t.done ? 'x' : '-', t.text) }
end
