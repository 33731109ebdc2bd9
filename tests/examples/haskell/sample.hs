{-# LANGUAGE ScopedTypeVariables #-}
-- | Freq: the frequency of each character of the standard input.
module Main (main) where

import qualified Data.Map.Strict as Map
import Data.Char (isSpace, toLower)
import Data.List (sortBy)
import Data.Ord (comparing, Down (..))

{- A histogram maps a character to the number of times it occurs; the
   strict map keeps the counts evaluated as the input streams in.
   {- An older version counted with a list. -} It was slow. -}
type Histogram = Map.Map Char Int

histogram :: String -> Histogram
histogram = foldr bump Map.empty . filter (not . isSpace) . map toLower
  where
    bump c = Map.insertWith (+) c 1

data Row = Row { symbol :: Char, hits :: Int } deriving (Show, Eq)

rows :: Histogram -> [Row]
rows h = sortBy (comparing (Down . hits)) [Row c n | (c, n) <- Map.toList h]

bar :: Int -> Int -> String
bar width n
  | n <= 0 = ""
  | otherwise = replicate (max 1 (n * width `div` 100)) '#'

main :: IO ()
main = do
  text <- getContents
  let h = histogram text
      total = sum (Map.elems h)
  if total == 0
    then putStrLn "empty input"
    else mapM_ (\(Row c n) -> putStrLn (c : ' ' : bar 60 (100 * n `div` total))) (rows h)
  case Map.lookupMax h of
    Just (c, _) -> putStrLn ("last symbol: " ++ [c])
    Nothing -> return ()
