! heat.f90 - one-dimensional heat diffusion by explicit finite differences.
!
! The rod's ends are held at fixed temperatures; the interior starts cold
! and is stepped until it changes by less than a tolerance.
module heat_mod
  implicit none
  private
  public :: step, max_change

  integer, parameter, public :: dp = kind(1.0d0)

contains

  pure subroutine step(u, alpha, unew)
    real(dp), intent(in) :: u(:), alpha
    real(dp), intent(out) :: unew(size(u))
    integer :: i

    unew(1) = u(1)
    unew(size(u)) = u(size(u))
    do i = 2, size(u) - 1
      unew(i) = u(i) + alpha * (u(i - 1) - 2.0_dp * u(i) + u(i + 1))
    end do
  end subroutine step

  pure function max_change(a, b) result(d)
    real(dp), intent(in) :: a(:), b(:)
    real(dp) :: d
    d = maxval(abs(a - b))
  end function max_change

end module heat_mod

program heat
  use heat_mod
  implicit none
  integer, parameter :: n = 50
  real(dp) :: u(n), unew(n)
  integer :: iter
  logical :: done

  u = 0.0_dp
  u(1) = 100.0_dp   ! the hot end
  done = .false.
  iter = 0
  do while (.not. done .and. iter < 100000)
    call step(u, 0.4_dp, unew)
    done = max_change(u, unew) < 1.0e-6_dp
    u = unew
    iter = iter + 1
  end do
  if (done) then
    print '(a, i0, a)', 'converged after ', iter, ' steps'
  else
    write (*, *) "no convergence"
  end if
end program heat
