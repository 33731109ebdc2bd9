# summarise.R - a summary of a CSV file's numeric columns.
#
# Usage: Rscript summarise.R data.csv

args <- commandArgs(trailingOnly = TRUE)
if (length(args) != 1) {
  stop("usage: summarise.R FILE.csv", call. = FALSE)
}

data <- read.csv(args[1], stringsAsFactors = FALSE)

# The summary of one column; NA values are counted, then left out.
describe <- function(x) {
  missing <- sum(is.na(x))
  x <- x[!is.na(x)]
  if (length(x) == 0) {
    return(c(n = 0, missing = missing, mean = NA, sd = NA))
  }
  c(n = length(x), missing = missing, mean = mean(x), sd = sd(x))
}

numeric <- vapply(data, is.numeric, logical(1))
if (!any(numeric)) {
  warning("no numeric columns")
} else {
  result <- t(sapply(data[numeric], describe))
  print(round(result, 2))
}

for (name in names(data)[!numeric]) {
  values <- unique(data[[name]])
  cat(name, ":", length(values), "distinct values\n")
  if (length(values) > 10) next
  print(values)
}

ratio <- if (nrow(data) > 0) sum(numeric) / ncol(data) else NaN
invisible(TRUE)
